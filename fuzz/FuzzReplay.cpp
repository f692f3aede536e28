// The main of a fuzz target in the ordinary build: every file named on the
// command line, and every file in the folders named there, is fed to the
// target once, as libFuzzer replays a corpus. An input that makes the target
// fail ends the program as it would end the fuzzer; a run that found no
// input fails too, so that a seed list that went wrong is noticed.

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

QStringList InputFiles(int argc, char **argv)
{
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        // Absolute: the target may change the current folder.
        const QString name = QFileInfo(QFile::decodeName(argv[i])).absoluteFilePath();
        if (!QFileInfo(name).isDir()) {
            files << name;
            continue;
        }
        QStringList found;
        QDirIterator entries(name, QDir::Files, QDirIterator::Subdirectories);
        while (entries.hasNext())
            found << entries.next();
        found.sort();
        files += found;
    }
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    const QStringList files = InputFiles(argc, argv);
    LLVMFuzzerInitialize(&argc, &argv);
    for (const QString &name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "Cannot read %s\n", qPrintable(name));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        std::fprintf(stderr, "%s\n", qPrintable(name));
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    }
    std::fprintf(stderr, "Replayed %lld inputs\n", static_cast<long long>(files.size()));
    return files.isEmpty() ? 1 : 0;
}
