#include "link/link_exchange.h"

#include <poll.h>
#include <unistd.h>

#include <QEventLoop>
#include <QNetworkProxy>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <chrono>
#include <thread>

#include "link/program_end.h"
#include "link/prompts.h"
#include "link/quick_connection.h"
#include "link/request_params.h"
#include "link/wait_view.h"

namespace korva {

namespace {

constexpr qint64 kReadBlock = 32000;
constexpr int kProgressStep = 3;
constexpr int kProgressMax = 100;
// How long an exchange waits for its answer before it lets the event loop
// run. Short enough that no one notices the window not repainting, long
// enough for a server on the same machine or network to answer a small
// command.
constexpr std::chrono::microseconds kQuickAnswerWait{2000};
constexpr int kConnectedCheckMs = 1000;

// The socket's descriptor, also while it connects. QAbstractSocket hands it
// out only once connected; until then it is known to the notifier that
// waits for the connection to finish, a child of the socket. Where neither
// gives one, the exchange is left to the event loop, which is slower but
// the same.
qintptr DescriptorOf(const QTcpSocket& socket) {
  qintptr fd = socket.socketDescriptor();
  if (fd >= 0) return fd;
  for (const QSocketNotifier* notifier : socket.findChildren<QSocketNotifier*>())
    if (notifier->socket() >= 0) return notifier->socket();
  return -1;
}

}  // namespace

LinkExchange::LinkExchange(QObject* parent)
    : QObject(parent), sendSock_(new QTcpSocket(this)), stopSock_(new QTcpSocket(this)) {
  clientId_ = std::to_string(QRandomGenerator::global()->bounded(1000000));
  // The server is reached directly. The program sets no proxy, and asking
  // Qt's proxy factory whether there is one cost a sixth of an exchange's
  // work at every connection.
  sendSock_->setProxy(QNetworkProxy::NoProxy);
  stopSock_->setProxy(QNetworkProxy::NoProxy);

  waitTimer_.setInterval(kWaitTickMs);
  connect(&waitTimer_, &QTimer::timeout, this, &LinkExchange::TimerWaitTimer);
  keepAliveTimer_.setInterval(kKeepAliveMs);
  connect(&keepAliveTimer_, &QTimer::timeout, this, &LinkExchange::KeepAliveDue);

  connect(sendSock_, &QTcpSocket::connected, this, &LinkExchange::Send_SockConnect);
  connect(sendSock_, &QTcpSocket::readyRead, this, &LinkExchange::Send_SockRead);
  connect(sendSock_, &QTcpSocket::disconnected, this, &LinkExchange::Send_SockDisconnect);
  connect(sendSock_, &QTcpSocket::errorOccurred, this,
          [this](QAbstractSocket::SocketError error) { Send_SockError(error); });
  connect(stopSock_, &QTcpSocket::connected, this, &LinkExchange::Sock_StopProcessConnect);
}

LinkExchange::~LinkExchange() {
  answering_ = false;
  sendSock_->disconnect(this);
  stopSock_->disconnect(this);
}

bool LinkExchange::StopSocketOpen() const {
  return stopSock_->state() != QAbstractSocket::UnconnectedState;
}

void LinkExchange::BeginRegistration(std::string_view workstationCode, std::string_view password,
                                     std::string_view user) {
  workstationCode_ = workstationCode;
  password_ = password;
  user_ = user;
  sequenceNumber_ = 0;
}

RequestHeader LinkExchange::CurrentHeader() const {
  return {workstationCode_, commandCode_, clientId_, SequenceNumber(), password_, user_};
}

std::string LinkExchange::BuildRequestHeader(std::string_view commandCode) {
  ++sequenceNumber_;
  commandCode_ = commandCode;
  abortClicks_ = 1;
  return FormatRequestHeader(CurrentHeader(), language_);
}

void LinkExchange::SetLinkState(int state) {
  linkState_ = state;
  emit LinkStateChanged(state);
  if (state != kPending && modalRunning_ && view_) view_->EndModal();
}

void LinkExchange::SetProgress(int value) {
  progress_ = value;
  if (view_) view_->SetProgress(value);
}

// --- the exchange ---

int LinkExchange::ExchangePacket(ResultList& result) {
  try {
    if (view_) view_->BeginExchange();
    SetLinkState(kPending);
    keepAliveTimer_.start();  // restarts: the keep-alive counts from this exchange

    if (waitNoModal_ || !view_) {
      StartWaiting();
      if (linkState_ == kPending) {
        waitTimer_.start();
        QEventLoop loop;
        connect(this, &LinkExchange::LinkStateChanged, &loop, [&loop](int state) {
          if (state != kPending) loop.quit();
        });
        loop.exec();
      }
      FinishWaiting();
      if (view_) view_->CloseWindow();
    } else {
      modalRunning_ = true;
      StartWaiting();
      if (linkState_ == kPending) {
        waitTimer_.start();
        view_->RunModal();
      }
      modalRunning_ = false;
      FinishWaiting();
    }
    // A socket error ends the wait as abandoned; it is reported like a
    // server that does not answer, in either wait mode.
    if (linkState_ == kAbandoned || linkState_ == kPending) {
      abortBudget_ = 0;
      linkState_ = kFailed;
      answerLines_.Clear();
      errorFlag_ = true;
    }
    result = std::move(answerLines_);
    answerLines_.Clear();
  } catch (...) {
    linkState_ = kFailed;
  }
  if (view_) view_->EndExchange();
  return linkState_;
}

void LinkExchange::StartWaiting() {
  revealed_ = false;
  if (view_) view_->Shrink();
  tickCount_ = 0;
  SetProgress(0);
  if (OpenSendSock()) TakeQuickAnswer();
}

// Most answers are there within a fraction of a millisecond. Waiting for
// them in the event loop costs several of its turns (the connection, the
// write, the reads, the close) and a timer; here the socket is driven
// directly while its descriptor is ready, through the same handlers the
// event loop would call. Whatever is not done when the short wait ends
// continues in the event loop, as if this had not been tried.
void LinkExchange::TakeQuickAnswer() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + kQuickAnswerWait;
  while (answering_ && linkState_ == kPending) {
    const qintptr fd = DescriptorOf(*sendSock_);
    const QAbstractSocket::SocketState state = sendSock_->state();
    if (fd < 0 ||
        (state != QAbstractSocket::ConnectingState && state != QAbstractSocket::ConnectedState))
      break;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() < 0) break;
    pollfd ready{static_cast<int>(fd), 0, 0};
    if (state == QAbstractSocket::ConnectingState || sendSock_->bytesToWrite() > 0)
      ready.events |= POLLOUT;
    if (state == QAbstractSocket::ConnectedState) ready.events |= POLLIN;
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
    if (state == QAbstractSocket::ConnectingState) {
      // Writable: the connection is made or refused, and the socket reports
      // which at once. (Its wait gives up a connection still under way when
      // its time runs out; this one is not, so the time is only a bound.)
      sendSock_->waitForConnected(kConnectedCheckMs);
      sendSock_->flush();
      continue;
    }
    if (ready.revents & POLLOUT) sendSock_->flush();
    if (ready.revents & (POLLIN | POLLHUP | POLLERR)) {
      quickWait_ = true;
      sendSock_->waitForReadyRead(0);
      quickWait_ = false;
    }
  }
}

void LinkExchange::FinishWaiting() {
  waitTimer_.stop();
  revealed_ = false;
  if (view_) view_->Shrink();
  if (answering_) {
    answering_ = false;
    sendSock_->abort();
  }
}

bool LinkExchange::OpenSendSock() {
  if (sendSock_->state() != QAbstractSocket::UnconnectedState) sendSock_->abort();
  packet_ = UsesHttpForm(webServer_, port_)
                ? HttpPacket(commandCode_, body_, gatewayPath_, host_, port_)
                : TcpPacket(commandCode_, body_);
  receiveBuffer_.clear();
  binary_.clear();
  linkState_ = kPending;
  answering_ = true;
  int port = PortNumber(port_);
  if (port < 0 || port > 65535) {
    // No socket can reach it; fail the way an unreachable server fails.
    answering_ = false;
    SetLinkState(kAbandoned);
    return false;
  }
  if (TakeQuickConnection(port)) return false;
  sendSock_->connectToHost(QString::fromStdString(host_), static_cast<quint16>(port));
  return true;
}

// The exchange on a socket of the link's own for its first moments (see
// QuickConnection). Returns false when no connection came of it, so that
// nothing was sent, and the connection is to be made through Qt.
bool LinkExchange::TakeQuickConnection(int port) {
  if (farServer_ || !QuickConnection::IsNumericHost(host_)) return false;
  QuickConnection quick;
  const bool gateway = webServer_;
  const QuickConnection::Outcome outcome = quick.Run(
      host_, port, packet_, kQuickAnswerWait, receiveBuffer_,
      [gateway](std::string_view received) { return gateway && received.ends_with(kEndMarker); });
  switch (outcome) {
    case QuickConnection::kAnswered:
      answering_ = false;
      TakeAnswer();
      return true;
    case QuickConnection::kConnected: {
      // The answer takes longer: the socket's events carry on from here,
      // as if it had connected and sent the request itself.
      const int fd = quick.TakeDescriptor();
      if (!sendSock_->setSocketDescriptor(fd)) {
        // The request may have reached the server already: it is not sent
        // again behind the user's back; the exchange fails as one whose
        // answer is lost, and the retry policy asks.
        ::close(fd);
        answering_ = false;
        SetLinkState(kAbandoned);
        return true;
      }
      answerLines_.Clear();
      const std::string_view unsent = quick.Unsent();
      if (!unsent.empty()) sendSock_->write(unsent.data(), static_cast<qint64>(unsent.size()));
      return true;
    }
    case QuickConnection::kConnectingTooLong:
      // Connecting alone outlasts the quick wait: the server is far, and
      // connecting twice would only add to every exchange.
      farServer_ = true;
      break;
    case QuickConnection::kNoConnection:
      break;
  }
  receiveBuffer_.clear();
  return false;
}

void LinkExchange::Send_SockConnect() {
  if (!answering_) return;
  receiveBuffer_.clear();
  binary_.clear();
  // The socket buffers what it cannot send at once and sends it as the
  // peer reads.
  sendSock_->write(packet_.data(), static_cast<qint64>(packet_.size()));
  answerLines_.Clear();
}

void LinkExchange::ReadAvailable() {
  char block[kReadBlock];
  for (;;) {
    qint64 n = sendSock_->read(block, kReadBlock);
    if (n <= 0) break;
    receiveBuffer_.append(block, static_cast<size_t>(n));
    ReserveAnnouncedAnswer(receiveBuffer_, UsesHttpForm(webServer_, port_));
  }
}

void LinkExchange::Send_SockRead() {
  if (!answering_) return;
  try {
    ReadAvailable();
  } catch (...) {
    answering_ = false;
    sendSock_->abort();
    SetLinkState(kFailed);
    return;
  }
  // The gateway may keep the connection open after its answer.
  if (webServer_ && std::string_view(receiveBuffer_).ends_with(kEndMarker)) Send_SockDisconnect();
}

void LinkExchange::Send_SockDisconnect() {
  if (!answering_) return;
  answering_ = false;
  ReadAvailable();
  sendSock_->abort();
  TakeAnswer();
}

void LinkExchange::TakeAnswer() {
  CheckedAnswer answer =
      CheckAnswer(std::move(receiveBuffer_), webServer_, clientId_, SequenceNumber());
  receiveBuffer_.clear();
  binary_ = std::move(answer.binary);
  answerLines_ = std::move(answer.lines);
  if (answer.error) errorFlag_ = true;
  if (answer.badAnswer) badAnswerFlag_ = true;
  if (answer.headerMismatch) abortBudget_ = -2;
  SetProgress(0);
  SetLinkState(answer.linkState);
}

void LinkExchange::Send_SockError(int error) {
  // The server closing its end is how every answer ends, not an error.
  if (error == QAbstractSocket::RemoteHostClosedError) return;
  // A read of the quick wait that found nothing after all; the event loop
  // carries on.
  if (quickWait_ && error == QAbstractSocket::SocketTimeoutError) return;
  if (!answering_) return;
  answering_ = false;
  sendSock_->abort();
  SetLinkState(kAbandoned);
}

// --- the wait window's timers and button ---

void LinkExchange::TimerWaitTimer() {
  ++tickCount_;
  if (tickCount_ <= kWaitDelaySeconds * 10) return;
  if (!revealed_) {
    revealed_ = true;
    if (view_) view_->Reveal(waitNoModal_);
  }
  int next = progress_ + kProgressStep;
  SetProgress(next > kProgressMax ? 0 : next);
}

void LinkExchange::TerminatorButtonClick() {
  abortBudget_ = -1;
  stopRequest_ = StopRequest(CurrentHeader(), abortClicks_ >= 2);
  if (stopSock_->state() == QAbstractSocket::UnconnectedState) {
    int port = PortNumber(port_);
    if (port >= 0 && port <= 65535)
      stopSock_->connectToHost(QString::fromStdString(host_), static_cast<quint16>(port));
  }
  if (abortClicks_ < 2) {
    ++abortClicks_;
    return;
  }
  abortClicks_ = 1;
  if (answering_) {
    answering_ = false;
    sendSock_->abort();
  }
  waitTimer_.stop();
  SetProgress(0);
  answerLines_.Clear();
  SetLinkState(kFailed);
}

void LinkExchange::Sock_StopProcessConnect() {
  stopSock_->write(stopRequest_.data(), static_cast<qint64>(stopRequest_.size()));
}

// --- the retry policy ---

std::string LinkExchange::Caption() {
  return tr("Внимание!").toStdString();
}

bool LinkExchange::Ask(const QString& text) {
  return prompts_ != nullptr && prompts_->AskRetry(Caption(), text.toStdString());
}

void LinkExchange::PrepareRetry() {
  abortClicks_ = 1;
  ++sequenceNumber_;
  body_ = RetryBody(body_, SequenceNumber());
}

void LinkExchange::GiveUp() {
  host_.clear();
  if (programEnd_ != nullptr) {
    programEnd_->EndProgramNow();
  } else {
    ExitProgram exitProgram;
    exitProgram.EndProgramNow();
  }
}

int LinkExchange::ExecuteRequest(ResultList& result) {
  for (;;) {
    errorFlag_ = false;
    // A flag left from an earlier silent retry must not make a later
    // connection failure look like a broken answer.
    badAnswerFlag_ = false;
    int state = ExchangePacket(result);

    if (abortBudget_ == -1) {
      if (!Ask(tr("Обращение к серверу КОРВА64 прервано. Повторить?"))) return state;
      // The repeated request starts with a fresh budget; otherwise its
      // answer would be taken for another abort.
      abortBudget_ = 5;
      PrepareRetry();
      continue;
    }
    if (state != kFailed || !errorFlag_) return state;

    QString message;
    if (badAnswerFlag_) {
      badAnswerFlag_ = false;
      // A broken answer is retried four times in silence and reported on the
      // fifth failure; a header mismatch is reported at once.
      std::string_view code;
      if (abortBudget_ == -2) {
        code = kWrongHeaderAnswer;
        abortBudget_ = 5;
      } else if (--abortBudget_ <= 0) {
        code = kWrongLengthAnswer;
        abortBudget_ = 5;
      } else {
        badAnswerFlag_ = true;
      }
      if (!code.empty()) {
        message = tr("Произошла ошибка при получении данных от сервера (%1).")
                      .arg(QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size())));
      }
    } else {
      message = tr("Сервер КОРВА64 не отвечает.");
    }
    if (!message.isEmpty() && !Ask(tr("%1 Следует повторить обращение к серверу?").arg(message))) {
      GiveUp();
      return state;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    PrepareRetry();
  }
}

}  // namespace korva
