pragma ComponentBehavior: Bound
import QtQuick
import QtWebEngine

// The page itself, with JavaScript unrestricted, on platforms that show web pages in the app.
WebEngineView {
    settings.javascriptEnabled: true
}
