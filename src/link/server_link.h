// ServerLink: the client side of the server protocol. One request and one
// answer per fresh TCP connection, driven by the event loop; the command
// operations on top; the run-long cache of server text files.
//
// Everything happens on the thread that owns the link (the user-interface
// thread in the workstation). While a request is outstanding the link waits
// either in a nested event loop or in the wait window's modal loop, so other
// events (timers, the abort button, the keep-alive) are still delivered;
// the busy marker keeps a second command from starting meanwhile.
//
// The link holds its values for the whole run. Prompts, program end and the
// wait view are borrowed and must outlive the link (or be reset to null).
#pragma once

#include <QObject>
#include <QTimer>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/request_params.h"
#include "link/resource_cache.h"
#include "link/wire.h"

class QTcpSocket;

namespace korva {

class Prompts;
class ProgramEnd;
class WaitView;

class ServerLink : public QObject {
  Q_OBJECT

 public:
  // LinkState values.
  static constexpr int kPending = 7;
  static constexpr int kValid = 1;
  static constexpr int kFailed = 2;
  static constexpr int kAbandoned = 3;
  static constexpr int kWaitDelaySeconds = 3;
  static constexpr int kWaitTickMs = 100;
  static constexpr int kKeepAliveMs = 60000;

  explicit ServerLink(QObject* parent = nullptr);
  ~ServerLink() override;

  // --- configuration ---
  void SetWebServer(bool on) { webServer_ = on; }
  bool WebServer() const { return webServer_; }
  void SetGatewayPath(std::string path) { gatewayPath_ = std::move(path); }
  const std::string& GatewayPath() const { return gatewayPath_; }
  void SetWaitNoModal(bool on) { waitNoModal_ = on; }
  bool WaitNoModal() const { return waitNoModal_; }
  void SetHost(std::string host) { host_ = std::move(host); }
  const std::string& Host() const { return host_; }
  void SetPort(std::string port) { port_ = std::move(port); }
  const std::string& Port() const { return port_; }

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
  const std::string& AnswerText() const { return answerText_; }
  // The bytes that followed the binary marker of the last answer.
  const std::string& BinaryPart() const { return binary_; }
  const std::string& RequestBody() const { return body_; }
  // The link's own result list (the keep-alive's answers).
  ResultList& OwnAnswer() { return ownAnswer_; }
  int Progress() const { return progress_; }
  bool WaitWindowRevealed() const { return revealed_; }
  bool StopSocketOpen() const;

  // --- the exchange ---
  // Next sequence number, this command code, a fresh abort count; returns
  // the nine header lines.
  std::string BuildRequestHeader(std::string_view commandCode);
  // Sends the stored command and body, waits, and puts the answer's data
  // lines into `result`. Returns 1 or 2.
  int ExchangePacket(ResultList& result);
  // ExchangePacket with the retry policy: broken answers retried, the user
  // asked after an abort or a failure, the program ended when they give up.
  int ExecuteRequest(ResultList& result);

  // --- handlers (the wait window and the timers call these) ---
  void TimerWaitTimer();
  void TimerNoOperationTimer();
  void TerminatorButtonClick();

  // --- commands: 1 valid answer, 2 failed, 7 another command running ---
  int ConnectAndRegister(std::string_view host, std::string_view port,
                         std::string_view workstationCode, std::string_view user,
                         std::string_view password, ResultList& result);
  int RegisterClient(std::string_view user, std::string_view password,
                     std::string_view workstationCode, ResultList& result);
  int UnregisterClient(std::string_view user, ResultList& result);
  int NoOperation(ResultList& result);
  int DatabaseInfo(std::string_view db, ResultList& result);
  int ReadTextFile(int path, std::string_view db, std::string_view file, ResultList& result);
  int ReadTextFiles(const std::vector<std::string>& specs, std::vector<std::string>& texts);
  int WriteRecord(std::string_view db, int firstFlag, int secondFlag, TDbRecord& record,
                  ResultList& result);
  int FormatRecords(std::string_view db, std::string_view format,
                    const std::vector<std::string>& selection, ResultList& result);
  int FormatVirtualRecord(std::string_view db, std::string_view format, const TDbRecord& record,
                          ResultList& result);
  int ReadTerms(std::string_view db, std::string_view startTerm, int count,
                std::optional<std::string_view> format, ResultList& result);
  int ReadTermsBack(std::string_view db, std::string_view startTerm, int count,
                    std::optional<std::string_view> format, ResultList& result);
  int ReadPostings(std::string_view db, std::string_view term, int first, int count,
                   ResultList& result);
  int SearchRecords(std::string_view db, std::string_view expression, int count, int first,
                    std::string_view format, ResultList& result);
  int PrintTable(std::string_view db, std::string_view tableReference,
                 std::string_view parameterText, std::string_view headerText,
                 std::string_view expression, int firstNumber, int secondNumber,
                 std::string_view secondFormat, const std::vector<std::string>& selection,
                 ResultList& result);
  int RunStatistics(std::string_view db, std::string_view statisticsLines,
                    std::string_view expression, int firstNumber, int secondNumber,
                    std::string_view secondFormat, const std::vector<std::string>& selection,
                    ResultList& result);

  // Any command code with the given parameter lines; answer unchanged.
  int RawCommand(std::string_view code, const std::vector<std::string>& params, ResultList& result);

  // --- server text files through the run-long cache ---
  ResourceCache& Cache() { return cache_; }
  int GetTextResource(int path, std::string_view db, std::string_view file,
                      std::vector<std::string>& lines);
  int GetTextResources(std::vector<std::string>& specs, std::vector<std::string>& texts);

 signals:
  void LinkStateChanged(int state);

 private:
  template <class Params>
  int RunCommand(std::string_view code, Params&& params, ResultList& result);
  int WalkTerms(std::string_view code, std::string_view db, std::string_view startTerm, int count,
                std::optional<std::string_view> format, ResultList& result);
  // The caption of the link's questions and messages ("Внимание!").
  static std::string Caption();
  bool Ask(const QString& text);
  void PrepareRetry();
  void GiveUp();
  void SetLinkState(int state);
  void SetProgress(int value);
  void StartWaiting();
  void FinishWaiting();
  void OpenSendSock();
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
  std::string clientId_;
  int64_t sequenceNumber_ = 0;
  std::string commandCode_;
  std::string body_;
  std::string packet_;
  std::string answerText_;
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
  std::string stopRequest_;

  QTcpSocket* sendSock_;
  QTcpSocket* stopSock_;
  QTimer waitTimer_;
  QTimer keepAliveTimer_;

  Prompts* prompts_ = nullptr;
  ProgramEnd* programEnd_ = nullptr;
  WaitView* view_ = nullptr;
  ResourceCache cache_;
};

}  // namespace korva
