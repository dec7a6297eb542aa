.pragma library

// Runs `execute` unless `command` is running, then calls done(ok) once the command has finished,
// unless `lifetime.alive` turned false meanwhile (the screen went away).
function run(command, lifetime, execute, done) {
    if (command.running)
        return false
    let finished = false
    const handler = function () {
        if (finished || command.running)
            return
        finished = true
        command.changed.disconnect(handler)
        if (lifetime.alive)
            done(!command.error)
    }
    command.changed.connect(handler)
    execute()
    handler()
    return true
}

// Exactly six ASCII digits.
function validateSmsCode(text) {
    return /^[0-9]{6}$/.test(text)
}

function isPhoneValid(text) {
    return /^\d{8,13}$/.test(text)
}

function normalizedEmail(text) {
    return text.trim().toLowerCase()
}

function isEmailValid(text) {
    return /^[a-zA-Z0-9_.+-]+@[a-zA-Z0-9-]+(\.[a-zA-Z0-9-]+)+$/.test(normalizedEmail(text))
}
