// Writes the preferences file over and over, printing the number of each finished write, until it
// is killed. Used to check that a write interrupted at any point leaves a whole file.
#include "storage/json_file_preferences_store.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    vq::JsonFilePreferencesStore store(QString::fromLocal8Bit(argv[1]));
    for (qint64 n = 1;; ++n) {
        // A large value makes each write take long enough to be cut in the middle.
        store.setString(QStringLiteral("blob"), QString(200000, QChar(char16_t(u'0' + n % 10))));
        store.setInt(QStringLiteral("n"), n);
        std::printf("%lld\n", static_cast<long long>(n));
        std::fflush(stdout);
    }
}
