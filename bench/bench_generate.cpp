// Generates collections of 1,000, 10,000 and 50,000 albums and reports how
// long each took. Usage: bench_generate [folder] [albums...]
#include "CollectionGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString folder = args.isEmpty() ? QDir::tempPath() : args.takeFirst();
    QList<int> sizes;
    for (const QString& arg : args)
        sizes.append(arg.toInt());
    if (sizes.isEmpty())
        sizes = {1000, 10000, 50000};

    QTextStream out(stdout);
    for (int albums : sizes) {
        const QString path = QDir(folder).filePath(QStringLiteral("bench-%1.mdb").arg(albums));
        QFile::remove(path);
        QElapsedTimer timer;
        timer.start();
        if (auto error = alv::bench::GenerateCollection(path, albums)) {
            out << "failed: " << error->description << Qt::endl;
            return 1;
        }
        out << albums << " albums: " << timer.elapsed() << " ms, " << QFileInfo(path).size() / 1024
            << " KiB -> " << path << Qt::endl;
    }
    return 0;
}
