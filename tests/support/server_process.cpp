/*
 * Starts the server on its data folder with port 0 and reads its standard error until the start
 * line shows the port the system chose.
 */
#include "support/server_process.h"

#include <QRegularExpression>

namespace korva::test {

QString StartServerProcess(QProcess& server, const QString& program, const QString& dataDir,
                           QByteArray* log) {
  server.setProgram(program);
  server.setArguments({"--data", dataDir, "--port", "0"});
  server.setProcessChannelMode(QProcess::SeparateChannels);
  // Standard error is made the read channel so that waitForReadyRead waits for what the server
  // prints there.
  server.setReadChannel(QProcess::StandardError);
  server.start();
  QByteArray printed;
  QString port;
  if (server.waitForStarted()) {
    // The start line names the address it listens on: "…:PORT, …".
    static const QRegularExpression listening(":(\\d+),");
    // Output accumulates across reads, so a start line split over two reads still matches. Each
    // wait lasts up to 10 s, and the loop ends once a port is captured, e.g. "5432" from ":5432,".
    while (port.isEmpty() && server.waitForReadyRead(10000)) {
      printed += server.readAllStandardError();
      QRegularExpressionMatch match = listening.match(QString::fromUtf8(printed));
      if (match.hasMatch()) port = match.captured(1);
    }
  }
  if (log) *log = printed;
  return port;
}

}  // namespace korva::test
