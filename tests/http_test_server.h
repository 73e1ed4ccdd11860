// A small HTTP/1.1 server on 127.0.0.1 for the download tests, plain or over
// TLS with a certificate from testCertificates(). It serves fixed answers by
// request target, records every target it was asked for, and can misbehave
// in the ways a real server or network does. It serves one connection at a
// time, and keeps it open after a whole answer.
#ifndef SYMLIST_TESTS_HTTP_TEST_SERVER_H_
#define SYMLIST_TESTS_HTTP_TEST_SERVER_H_

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum class Fault {
  kNone,
  kResetMidBody,  // half the body, then a TCP reset
  kShortBody,     // half the body of the announced length, then a clean close
  kChunkedCut,    // chunked encoding without its last chunk
  kFakeGzip,      // announced as gzip, sent as plain text
  kStall,       // headers and half the body, then silence until the peer leaves
  kDrip,        // the body one byte at a time, 100 ms apart: 600 bytes a minute
  kEndless,     // the body again and again, without a length, until the
                // peer leaves
  kGzipBomb,    // a valid gzip stream of about 13 MB that inflates to 2 GiB
  kHugeLength,  // announces 2 GB, sends the body and closes
  kGzip,        // the body gzip-compressed, as Content-Encoding: gzip
  kGzipCut,     // half of the gzip stream, its length announced as the half
  kDeflateCut,  // the same with deflate
  kSlow,        // the body at about 3 KB/s: 300 bytes every 100 ms
  // Transfer codings: "Transfer-Encoding: CODING, chunked", the body coded
  // so and sent in whole chunks.
  kTransferGzip,      // gzip
  kTransferDeflate,   // deflate (zlib)
  kTransferGzipCut,   // gzip, half of the stream, in whole chunks
  kTransferBrotli,    // "br", the body as it is
  kTransferIdentity,  // "identity", the body as it is
  kTransferGzipGzip,  // "gzip, gzip", the body compressed twice
  // gzip, over a body that the test compressed itself with gzip and that
  // goes as Content-Encoding: gzip.
  kTransferGzipOverGzip,
  // The body again and again in chunks, 1 MiB past 1 GiB in all, then the
  // last chunk: a whole answer of more than 1 GiB.
  kPastOneGibibyte,
  // "103 Early Hints" with a Link header, then the answer as with kNone.
  kEarlyHints,
  // gzip, chunked, as kTransferGzip, but named on two header lines:
  // "Transfer-Encoding: gzip" and "Transfer-Encoding: chunked".
  kTransferGzipTwoLines,
};

struct Answer {
  Answer(int status = 200, std::string body = "", Fault fault = Fault::kNone,
         std::string location = "")
      : status(status),
        body(std::make_shared<const std::string>(std::move(body))),
        fault(fault),
        location(std::move(location)) {}

  int status;
  // Shared by the copies of an answer, so that a body of many megabytes is
  // made once.
  std::shared_ptr<const std::string> body;
  Fault fault;
  std::string location;  // sent as Location when not empty
  std::string headers = "";  // more header lines, each ending in CR LF
};

class HttpTestServer {
 public:
  // Starts listening on an ephemeral port of 127.0.0.1, speaking TLS when
  // `tls` is true.
  explicit HttpTestServer(bool tls = false);
  // Stops the server; a stalled answer ends too.
  ~HttpTestServer();

  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  // "http://127.0.0.1:PORT", or "https://..." over TLS
  std::string url() const;
  int port() const { return port_; }

  // Answers requests for `target` with `answer`; other targets get a 404.
  void serve(const std::string& target, Answer answer);

  // The request targets received so far, in order.
  std::vector<std::string> requests() const;
  // The header lines of the last request.
  std::string lastRequestHeaders() const;
  // The connections accepted so far.
  int connections() const;

 private:
  void loop();
  struct Conn;
  // Reads one request on `conn` and answers it. Returns true iff the
  // connection may carry another request.
  bool answerOne(Conn& conn);

  void* tls_ = nullptr;     // the SSL_CTX, when serving TLS
  int wake_[2] = {-1, -1};  // a byte in this pipe stops the server
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const Answer>> answers_;
  std::vector<std::string> requests_;
  std::string lastHeaders_;
  std::thread thread_;
};

#endif  // SYMLIST_TESTS_HTTP_TEST_SERVER_H_
