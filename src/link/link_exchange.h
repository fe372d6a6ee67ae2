// LinkExchange: one request and one answer per fresh TCP connection, driven
// by the event loop, with the wait, the abort button and the retry policy.
// The command set (ServerLink) is a thin layer over it.
//
// Everything happens on the thread that owns the exchange (the
// user-interface thread in the workstation). While a request is outstanding
// the exchange waits either in a nested event loop or in the wait window's
// modal loop, so other events (timers, the abort button, the keep-alive) are
// still delivered; the busy marker keeps a second command from starting
// meanwhile.
//
// The exchange holds its values for the whole run. Prompts, program end and
// the wait view are borrowed and must outlive it (or be reset to null).
#pragma once

#include <QObject>
#include <QTimer>
#include <exception>
#include <string>
#include <string_view>

#include "link/return_codes.h"
#include "link/wire.h"

class QTcpSocket;

namespace korva {

class Prompts;
class ProgramEnd;
class WaitView;

class LinkExchange : public QObject {
  Q_OBJECT

 public:
  // LinkState values; every command returns kValid, kFailed or kPending.
  static constexpr int kPending = kLinkPending;
  static constexpr int kValid = kLinkValid;
  static constexpr int kFailed = kLinkFailed;
  static constexpr int kAbandoned = kLinkAbandoned;
  static constexpr int kWaitDelaySeconds = 3;
  static constexpr int kWaitTickMs = 100;
  static constexpr int kKeepAliveMs = 60000;

  explicit LinkExchange(QObject* parent = nullptr);
  ~LinkExchange() override;

  // --- configuration ---
  void SetWebServer(bool on) { webServer_ = on; }
  bool WebServer() const { return webServer_; }
  void SetGatewayPath(std::string path) { gatewayPath_ = std::move(path); }
  const std::string& GatewayPath() const { return gatewayPath_; }
  void SetWaitNoModal(bool on) { waitNoModal_ = on; }
  bool WaitNoModal() const { return waitNoModal_; }
  void SetHost(std::string host) {
    host_ = std::move(host);
    farServer_ = false;
  }
  const std::string& Host() const { return host_; }
  void SetPort(std::string port) {
    port_ = std::move(port);
    farServer_ = false;
  }
  const std::string& Port() const { return port_; }
  // The language asked of the server for its documents, sent with every request.
  void SetLanguage(std::string language) { language_ = std::move(language); }

  // Null prompts answer every question with No; a null program end ends the
  // process (ExitProgram).
  void SetPrompts(Prompts* prompts) { prompts_ = prompts; }
  Prompts* GetPrompts() const { return prompts_; }
  void SetProgramEnd(ProgramEnd* end) { programEnd_ = end; }
  void SetWaitView(WaitView* view) { view_ = view; }
  WaitView* GetWaitView() const { return view_; }
  // Tests shorten the keep-alive period.
  void SetKeepAliveInterval(int ms) { keepAliveTimer_.setInterval(ms); }
  // Tests drive the wait window's ticks themselves.
  void SetWaitTickInterval(int ms) { waitTimer_.setInterval(ms); }

  // --- link values ---
  const std::string& ClientId() const { return clientId_; }
  std::string SequenceNumber() const { return std::to_string(sequenceNumber_); }
  const std::string& WorkstationCode() const { return workstationCode_; }
  int LinkState() const { return linkState_; }
  bool ErrorFlag() const { return errorFlag_; }
  bool BadAnswerFlag() const { return badAnswerFlag_; }
  int AbortBudget() const { return abortBudget_; }
  int BusyMarker() const { return busy_; }
  int AbortClickCount() const { return abortClicks_; }
  // The bytes that followed the binary marker of the last answer.
  const std::string& BinaryPart() const { return binary_; }
  const std::string& RequestBody() const { return body_; }
  // The link's own result list (the keep-alive's answers).
  ResultList& OwnAnswer() { return ownAnswer_; }
  int Progress() const { return progress_; }
  bool WaitWindowRevealed() const { return revealed_; }
  bool StopSocketOpen() const;

  // The caption of the link's questions and messages ("Внимание!").
  static std::string Caption();

  // --- the exchange ---
  // Next sequence number, this command code, a fresh abort count; returns
  // the nine header lines.
  std::string BuildRequestHeader(std::string_view commandCode);
  // Sends the stored command and body, waits, and puts the answer's data
  // lines into `result`. Returns kValid or kFailed.
  int ExchangePacket(ResultList& result);
  // ExchangePacket with the retry policy: broken answers retried, the user
  // asked after an abort or a failure, the program ended when they give up.
  int ExecuteRequest(ResultList& result);

  // --- handlers (the wait window and the timers call these) ---
  void TimerWaitTimer();
  void TerminatorButtonClick();

 signals:
  void LinkStateChanged(int state);
  // The keep-alive period passed without an exchange.
  void KeepAliveDue();

 protected:
  // One command through the exchange: refused with kPending while another
  // runs; otherwise the header, the parameter lines `makeParams()` returns,
  // ExecuteRequest. An exception on the way becomes kFailed.
  template <class MakeParams>
  int RunCommand(std::string_view code, MakeParams&& makeParams, ResultList& result) {
    if (busy_ == kPending) return kPending;
    busy_ = kPending;
    abortBudget_ = 5;
    try {
      std::string header = BuildRequestHeader(code);
      body_ = header + makeParams();
      busy_ = ExecuteRequest(result);
    } catch (const std::exception&) {
      busy_ = kFailed;
    }
    return busy_;
  }
  // The registration's values; the sequence numbers start again.
  void BeginRegistration(std::string_view workstationCode, std::string_view password,
                         std::string_view user);
  void SetWorkstationCode(std::string_view code) { workstationCode_ = code; }

 private:
  bool Ask(const QString& text);
  void PrepareRetry();
  void GiveUp();
  void SetLinkState(int state);
  void SetProgress(int value);
  void StartWaiting();
  void TakeQuickAnswer();
  void FinishWaiting();
  // Sends the request; true when it still connects through Qt.
  bool OpenSendSock();
  bool TakeQuickConnection(int port);
  // Checks what was received and ends the exchange with it.
  void TakeAnswer();
  RequestHeader CurrentHeader() const;

  void Send_SockConnect();
  void Send_SockRead();
  void Send_SockDisconnect();
  void Send_SockError(int error);
  void Sock_StopProcessConnect();
  void ReadAvailable();

  // Link values.
  std::string host_;
  std::string port_;
  std::string workstationCode_;
  std::string password_;
  std::string user_;
  std::string language_;
  std::string clientId_;
  int64_t sequenceNumber_ = 0;
  std::string commandCode_;
  std::string body_;
  std::string packet_;
  ResultList answerLines_;
  std::string binary_;
  std::string receiveBuffer_;
  ResultList ownAnswer_;
  int linkState_ = kFailed;
  bool errorFlag_ = false;
  bool badAnswerFlag_ = false;
  bool headerMismatch_ = false;
  int abortClicks_ = 1;
  int abortBudget_ = 5;
  int busy_ = 0;
  bool webServer_ = false;
  std::string gatewayPath_{kDefaultGatewayPath};
  bool waitNoModal_ = true;

  // The exchange in progress: socket events outside it are stale.
  bool answering_ = false;
  bool modalRunning_ = false;
  int tickCount_ = 0;
  int progress_ = 0;
  bool revealed_ = false;
  bool quickWait_ = false;
  // Connecting took longer than the quick wait: the server is far, and the
  // link's own quick connection is not tried again until the host or port
  // change.
  bool farServer_ = false;
  std::string stopRequest_;

  QTcpSocket* sendSock_;
  QTcpSocket* stopSock_;
  QTimer waitTimer_;
  QTimer keepAliveTimer_;

  Prompts* prompts_ = nullptr;
  ProgramEnd* programEnd_ = nullptr;
  WaitView* view_ = nullptr;
};

}  // namespace korva
