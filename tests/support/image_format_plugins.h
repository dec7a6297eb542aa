#pragma once

#include <QFile>
#include <QStringList>

namespace vq::test {

// The image-format plugins mapped into this process (their file names, sorted). A plugin, once
// loaded, stays for the process's life: a test that counts them must run before anything reads a
// picture through Qt's plugins.
inline QStringList imageFormatPlugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return {QStringLiteral("(unreadable)")};
    }
    QStringList found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf("/imageformats/");
        const QString name = at < 0 ? QString() : QString::fromUtf8(line.mid(at + qsizetype(qstrlen("/imageformats/"))));
        if (!name.isEmpty() && !found.contains(name)) {
            found.append(name);
        }
    }
    found.sort();
    return found;
}

} // namespace vq::test
