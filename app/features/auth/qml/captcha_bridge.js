// Injected into the captcha page before its own scripts run. Gives the page one object,
// CaptchaBridge, whose postMessage(text) reaches the application over the web channel; messages
// posted before the channel is up are sent once it is.
(function () {
    "use strict";
    var pending = [];
    var target = null;
    new QWebChannel(qt.webChannelTransport, function (channel) {
        target = channel.objects.CaptchaBridge;
        var queued = pending;
        pending = [];
        queued.forEach(function (text) { target.postMessage(text); });
    });
    Object.defineProperty(window, "CaptchaBridge", {
        value: Object.freeze({
            postMessage: function (message) {
                var text = String(message);
                if (target) {
                    target.postMessage(text);
                } else {
                    pending.push(text);
                }
            }
        }),
        writable: false,
        configurable: false
    });
})();
