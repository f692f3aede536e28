#pragma once
// What the package tests share: a file's bytes, and the runs of the desktop's
// tools and of the installed program.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace qv::test {

inline QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct TRun
{
    int ExitCode = -1;
    QString Output;
    QString Errors;
};

inline TRun RunTool(const QString &program, const QStringList &arguments,
                    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    TRun run;
    if (!process.waitForStarted(30000)) {
        run.Errors = program + QStringLiteral(" does not start (tools/setup.sh installs the tools)");
        return run;
    }
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        run.Errors = program + QStringLiteral(" did not end");
        return run;
    }
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Output = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.Errors += QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// The environment of the installed program: this test's store, but none of
// the test's own program folder, and no display unless it is asked for.
inline QProcessEnvironment ProgramEnvironment(bool offscreen)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QVRB_HOME", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    if (offscreen)
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

} // namespace qv::test
