// korva-server as a process of its own, for the end-to-end tests.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace korva::test {

// Starts `program` (korva-server) on `dataDir` with a port of the system's
// choosing, and reads that port from the server's log. Returns the port, or
// an empty text when the server did not say within 10 s that it listens;
// `log` (when given) then holds what it printed. The caller ends the process.
QString StartServerProcess(QProcess& server, const QString& program, const QString& dataDir,
                           QByteArray* log = nullptr);

}  // namespace korva::test
