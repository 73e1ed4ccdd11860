/*
 * Answers HTTP requests from one background thread, with replies the test has registered by
 * request target. The constructor opens a wake pipe, an optional TLS context and a loopback
 * listener, then starts loop(), which accepts a connection and calls answerOne() on it until that
 * returns false. The mutex guards the answers and the recorded requests, which the test's threads
 * and the server thread share. To stop, the destructor sets a flag and writes to the pipe, so that
 * waits for input end early, and joins the thread before it releases what the thread uses.
 */
#include "http_test_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string_view>

#include "compress.h"
#include "test_certificates.h"

namespace {

// Waits up to `ms` for `fd` to become readable, or for `wake` to, which
// says that the server stops. Returns true iff `fd` became readable.
bool waitReadable(int fd, int wake, int ms) {
  pollfd p[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
  // A timeout and a failed poll both give false, so callers loop and look at their stop condition
  // again. Nothing reads the byte out of the wake pipe, so once it is written every later call
  // returns at once with false.
  return poll(p, 2, ms) > 0 && (p[0].revents & (POLLIN | POLLHUP)) != 0 &&
         (p[1].revents & POLLIN) == 0;
}

}  // namespace

// One accepted connection, plain or TLS.
struct HttpTestServer::Conn {
  // Not owned here: loop() closes it after freeing `ssl`.
  int fd;
  int wake;  // readable once the server stops
  SSL* ssl = nullptr;

  // Waits up to `ms` for something to read.
  bool readable(int ms) const {
    // OpenSSL may have taken a whole record off the socket while the caller read only part of it.
    // The rest sits in its buffer, where poll() cannot see it, so that is asked first.
    return (ssl != nullptr && SSL_pending(ssl) > 0) ||
           waitReadable(fd, wake, ms);
  }
  ssize_t receive(char* buffer, size_t size) {
    if (ssl == nullptr) return recv(fd, buffer, size, 0);
    const int n = SSL_read(ssl, buffer, static_cast<int>(size));
    // Over TLS a closed connection and an error both become -1, while plain recv() returns 0 for a
    // close. Callers therefore test for <= 0.
    return n > 0 ? n : -1;
  }
  ssize_t sendSome(const char* data, size_t size) {
    // Without MSG_NOSIGNAL, sending to a client that has hung up would raise SIGPIPE and by
    // default end the test process.
    if (ssl == nullptr) return send(fd, data, size, MSG_NOSIGNAL);
    const int n = SSL_write(ssl, data, static_cast<int>(size));
    return n > 0 ? n : -1;
  }
  void sendAll(std::string_view data) {
    size_t sent = 0;
    // One send may take only part of the data, so the rest is offered again. A failure ends the
    // loop silently, and the caller is not told.
    while (sent < data.size()) {
      const ssize_t n = sendSome(data.data() + sent, data.size() - sent);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }
};

namespace {

const char* reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 206:
      return "Partial Content";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

// A gzip stream that inflates to 2 GiB of zero bytes: one literal zero, then
// matches of 258 bytes at distance 1, in one block of fixed Huffman codes
// (13 bits a match). It is never finished: the client gives up long before.
const std::string& gzipBomb() {
  // Built on the first call and kept, so later answers reuse the same 13 MB string.
  static const std::string bomb = [] {
    // The length is given because the header holds zero bytes: without it the string would end
    // after the third byte.
    std::string out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    unsigned long bits = 0;
    int count = 0;
    const auto put = [&](unsigned value, int n) {  // least significant first
      // Fewer than 8 bits are left over between calls and at most 8 are added, so no more than 15
      // are ever pending.
      bits |= static_cast<unsigned long>(value) << count;
      count += n;
      while (count >= 8) {
        out += static_cast<char>(bits & 0xff);
        bits >>= 8;
        count -= 8;
      }
    };
    // put() sends the lowest bit first, but a Huffman code starts with its highest, so the bits
    // are mirrored: 0xC5 (11000101) goes to put() as 0xA3 (10100011).
    const auto code = [&](unsigned value, int n) {  // Huffman codes: MSB first
      unsigned reversed = 0;
      for (int i = 0; i < n; ++i)
        reversed |= ((value >> i) & 1u) << (n - 1 - i);
      put(reversed, n);
    };
    put(1, 1);      // the last block
    put(1, 2);      // fixed Huffman codes
    // A match at distance 1 repeats the byte before it, so one real byte has to come first.
    code(0x30, 8);  // literal 0
    // 2^31 / 258 gives 8323580 matches, or 2147483640 bytes; with the literal that is 7 bytes
    // short of 2 GiB.
    for (long i = 0; i < (2L << 30) / 258; ++i) {
      code(0xC5, 8);  // length 258 (code 285)
      code(0, 5);     // distance 1
    }
    return out;
  }();
  return bomb;
}

// A server context with the test certificate and key.
SSL_CTX* newTlsContext() {
  const TestCertificates& certificates = testCertificates();
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  // The BIO reads straight from the string's memory without copying it, so the PEM text must
  // outlive the BIO.
  BIO* certBio =
      BIO_new_mem_buf(certificates.serverCertPem.data(),
                      static_cast<int>(certificates.serverCertPem.size()));
  BIO* keyBio =
      BIO_new_mem_buf(certificates.serverKeyPem.data(),
                      static_cast<int>(certificates.serverKeyPem.size()));
  X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
  EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
  const bool ok = ctx != nullptr && cert != nullptr && key != nullptr &&
                  SSL_CTX_use_certificate(ctx, cert) == 1 &&
                  SSL_CTX_use_PrivateKey(ctx, key) == 1;
  // The context holds its own references to the certificate and key, so these are dropped on
  // success and failure alike. The free functions accept null.
  X509_free(cert);
  EVP_PKEY_free(key);
  BIO_free(certBio);
  BIO_free(keyBio);
  if (!ok) {
    SSL_CTX_free(ctx);
    throw std::runtime_error("cannot set up TLS");
  }
  return ctx;
}

}  // namespace

HttpTestServer::HttpTestServer(bool tls) {
  if (pipe2(wake_, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  if (tls) tls_ = newTlsContext();
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) throw std::runtime_error("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname() below writes the chosen one back into
  // `addr`.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    close(listener_);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(addr.sin_port);
  // Started last, because loop() uses the pipe, the TLS context and the listener at once.
  thread_ = std::thread([this] { loop(); });
}

HttpTestServer::~HttpTestServer() {
  // The flag is set before the byte is written, so the thread finds it set when the byte wakes it.
  // The join must come before the closes, as the thread uses these descriptors and the TLS context
  // until it ends.
  stop_ = true;
  [[maybe_unused]] const ssize_t n = write(wake_[1], "x", 1);
  thread_.join();
  close(listener_);
  close(wake_[0]);
  close(wake_[1]);
  SSL_CTX_free(static_cast<SSL_CTX*>(tls_));
}

std::string HttpTestServer::url() const {
  return (tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:") +
         std::to_string(port_);
}

void HttpTestServer::serve(const std::string& target, Answer answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Replaces an earlier answer for the same target. An answer being sent at that moment stays
  // alive through the pointer that answerOne() holds.
  answers_[target] = std::make_shared<const Answer>(std::move(answer));
}

std::vector<std::string> HttpTestServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

int HttpTestServer::connections() const { return connections_; }

std::string HttpTestServer::lastRequestHeaders() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastHeaders_;
}

void HttpTestServer::loop() {
  while (!stop_) {
    if (!waitReadable(listener_, wake_[0], 1000)) continue;
    int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ++connections_;
    // An answer's head and body go in two writes: without this, the second
    // waits for the peer's delayed acknowledgement of the first (some 40 ms
    // a request after the first on a connection).
    const int noDelay = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    Conn conn{fd, wake_[0]};
    bool open = true;
    if (tls_ != nullptr) {
      // A handshake that does not come within 5 s is given up.
      timeval timeout{5, 0};
      // SSL_accept() blocks in its own reads, which do not watch the wake pipe, so this timeout is
      // what bounds them.
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
      conn.ssl = SSL_new(static_cast<SSL_CTX*>(tls_));
      SSL_set_fd(conn.ssl, fd);
      open = SSL_accept(conn.ssl) == 1;
      // OpenSSL's error queue belongs to the thread, so entries from a failed handshake would
      // otherwise carry over to the next connection.
      ERR_clear_error();
    }
    while (open && answerOne(conn)) {
    }
    if (conn.ssl != nullptr) {
      SSL_shutdown(conn.ssl);
      SSL_free(conn.ssl);
      ERR_clear_error();
    }
    // SSL_free() leaves the descriptor open, so it is closed here. For kResetMidBody this close is
    // what sends the reset.
    close(fd);
  }
}

bool HttpTestServer::answerOne(Conn& conn) {
  const int fd = conn.fd;
  // Read the request head; give up on a silent or endless one.
  std::string head;
  // The time also runs while a kept-open connection is idle, so a client that sends no further
  // request is dropped after 5 s and the next connection gets its turn.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    if (stop_ || std::chrono::steady_clock::now() > deadline) return false;
    if (!conn.readable(50)) continue;
    char buffer[4096];
    ssize_t n = conn.receive(buffer, sizeof buffer);
    if (n <= 0) return false;
    head.append(buffer, static_cast<size_t>(n));
    // Not HTTP (a TLS handshake, say): answer in plain HTTP and hang up.
    if (head[0] < 'A' || head[0] > 'Z') {
      conn.sendAll("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
      return false;
    }
  }
  // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from 4,
  // "/a". If there is no space, `space + 1` wraps to 0, which is harmless, and the check below
  // rejects the request.
  const size_t space = head.find(' ');
  const size_t space2 = head.find(' ', space + 1);
  if (space == std::string::npos || space2 == std::string::npos) return false;
  const std::string target = head.substr(space + 1, space2 - space - 1);

  std::shared_ptr<const Answer> found;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Recorded before anything is sent, so a client that has its answer already finds the request
    // in requests(). Targets that get a 404 are recorded too.
    requests_.push_back(target);
    lastHeaders_ = head;
    auto it = answers_.find(target);
    if (it != answers_.end()) found = it->second;
  }
  static const Answer kNotFound(404, "<html>not found</html>");
  // `found` keeps the answer alive without the lock; this reference and the body views below
  // depend on it until the function returns.
  const Answer& answer = found ? *found : kNotFound;

  // A whole answer leaves the connection open for the client's next request.
  const bool keepAlive = answer.fault == Fault::kNone;
  std::string response = "HTTP/1.1 " + std::to_string(answer.status) + " " +
                         reason(answer.status) +
                         (keepAlive ? "\r\n" : "\r\nConnection: close\r\n") +
                         "Content-Type: text/plain\r\n";
  response += answer.headers;
  if (!answer.location.empty()) {
    response += "Location: " + answer.location + "\r\n";
  }
  const std::string_view body = *answer.body;
  const std::string_view half = body.substr(0, body.size() / 2);
  // Sends the head with a Content-Length of `length` bytes.
  const auto sendHead = [&conn, &response](std::size_t length) {
    conn.sendAll(response + "Content-Length: " + std::to_string(length) +
                 "\r\n\r\n");
  };
  switch (answer.fault) {
    case Fault::kEarlyHints:
      conn.sendAll(
          "HTTP/1.1 103 Early Hints\r\nLink: </style.css>; rel=preload\r\n"
          "\r\n");
      [[fallthrough]];
    case Fault::kNone:
    case Fault::kFakeGzip:
      if (answer.fault == Fault::kFakeGzip) {
        response += "Content-Encoding: gzip\r\n";
      }
      sendHead(body.size());
      conn.sendAll(body);
      break;
    case Fault::kShortBody:
      sendHead(body.size());
      conn.sendAll(half);
      break;
    case Fault::kResetMidBody: {
      sendHead(body.size());
      conn.sendAll(half);
      // Closing with a zero linger time sends a reset instead of a FIN.
      linger reset{1, 0};
      setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
      break;
    }
    case Fault::kChunkedCut: {
      char size[32];
      // A 300-byte body gives the size line "96" for its 150-byte half. The body needs at least 2
      // bytes: an empty half would give size 0, which marks the end of a chunked body.
      snprintf(size, sizeof size, "%zx\r\n", half.size());
      response += "Transfer-Encoding: chunked\r\n\r\n";
      conn.sendAll(response + size);
      conn.sendAll(half);
      conn.sendAll("\r\n");
      break;
    }
    case Fault::kDrip:
    case Fault::kSlow: {
      // A piece every 100 ms: 1 byte, or 300 bytes.
      const std::size_t step = answer.fault == Fault::kDrip ? 1 : 300;
      sendHead(body.size());
      for (std::size_t at = 0; at < body.size() && !stop_;) {
        const std::string_view piece = body.substr(at, step);
        const ssize_t sent = conn.sendSome(piece.data(), piece.size());
        if (sent <= 0) break;
        at += static_cast<std::size_t>(sent);
        // The wait sets the pace and also notices a client that leaves: a close makes the
        // connection readable and receive() returns <= 0. Any bytes the client sends are thrown
        // away.
        if (conn.readable(100)) {
          char buffer[256];
          if (conn.receive(buffer, sizeof buffer) <= 0) break;
        }
      }
      break;
    }
    case Fault::kEndless:
      conn.sendAll(response + "\r\n");
      // With neither a length nor chunks, only the closing of the connection ends the body.
      while (!stop_ && !body.empty()) {
        if (conn.sendSome(body.data(), body.size()) <= 0) break;
      }
      break;
    case Fault::kGzipBomb:
      // The registered body is not used here.
      response += "Content-Encoding: gzip\r\nContent-Length: " +
                  std::to_string(gzipBomb().size()) + "\r\n\r\n";
      conn.sendAll(response);
      conn.sendAll(gzipBomb());
      break;
    case Fault::kHugeLength:
      sendHead(2'000'000'000);
      conn.sendAll(body);
      break;
    case Fault::kStall:
      sendHead(body.size());
      conn.sendAll(half);
      // Silence until the client gives up or the server stops.
      while (!stop_) {
        if (conn.readable(50)) {
          char buffer[256];
          if (conn.receive(buffer, sizeof buffer) <= 0) break;
        }
      }
      break;
    case Fault::kTransferGzip:
    case Fault::kTransferDeflate:
    case Fault::kTransferGzipCut:
    case Fault::kTransferBrotli:
    case Fault::kTransferIdentity:
    case Fault::kTransferGzipGzip:
    case Fault::kTransferGzipTwoLines:
    case Fault::kTransferGzipOverGzip: {
      // These starting values serve kTransferBrotli as they are: "br" is announced over an
      // uncompressed body.
      std::string sent(body);
      std::string coding = "br";
      if (answer.fault == Fault::kTransferGzipOverGzip) {
        response += "Content-Encoding: gzip\r\n";
      }
      if (answer.fault == Fault::kTransferIdentity) {
        coding = "identity";
      } else if (answer.fault == Fault::kTransferGzipGzip) {
        coding = "gzip, gzip";
        // Compressed twice to match the two codings named, so the client has to inflate twice.
        sent = compress(compress(body, Compression::kGzip), Compression::kGzip);
      } else if (answer.fault != Fault::kTransferBrotli) {
        const bool gzip = answer.fault != Fault::kTransferDeflate;
        coding = gzip ? "gzip" : "deflate";
        sent = compress(body, gzip ? Compression::kGzip : Compression::kZlib);
        if (answer.fault == Fault::kTransferGzipCut) {
          // Cut before it is split into chunks, so the chunked framing stays whole and only the
          // compressed stream ends early.
          sent.resize(sent.size() / 2);
        }
      }
      if (answer.fault == Fault::kTransferGzipTwoLines) {
        response += "Transfer-Encoding: " + coding +
                    "\r\nTransfer-Encoding: chunked\r\n\r\n";
      } else {
        response += "Transfer-Encoding: " + coding + ", chunked\r\n\r\n";
      }
      conn.sendAll(response);
      // 10000 bytes go as chunks of 4096, 4096 and 1808, with size lines "1000", "1000" and "710".
      // Empty data skips the loop and sends just the last chunk.
      for (std::size_t at = 0; at < sent.size(); at += 4096) {
        const std::string_view chunk = std::string_view(sent).substr(at, 4096);
        char size[32];
        snprintf(size, sizeof size, "%zx\r\n", chunk.size());
        conn.sendAll(size);
        conn.sendAll(chunk);
        conn.sendAll("\r\n");
      }
      conn.sendAll("0\r\n\r\n");
      break;
    }
    case Fault::kPastOneGibibyte: {
      conn.sendAll(response + "Transfer-Encoding: chunked\r\n\r\n");
      char size[32];
      snprintf(size, sizeof size, "%zx\r\n", body.size());
      const std::size_t total = (std::size_t{1} << 30) + (1 << 20);
      // Whole bodies are sent until the total is reached, so it may be passed by less than one
      // body; a 1 MiB body goes out 1025 times. The body must not be empty, or `sent` would not
      // grow.
      for (std::size_t sent = 0; sent < total && !stop_; sent += body.size()) {
        conn.sendAll(size);
        conn.sendAll(body);
        conn.sendAll("\r\n");
      }
      conn.sendAll("0\r\n\r\n");
      break;
    }
    case Fault::kGzip:
    case Fault::kGzipCut:
    case Fault::kDeflateCut: {
      const bool gzip = answer.fault != Fault::kDeflateCut;
      std::string sent =
          compress(body, gzip ? Compression::kGzip : Compression::kZlib);
      // Cut before the length is taken, so the answer looks complete as HTTP and only
      // decompression shows the loss.
      if (answer.fault != Fault::kGzip) sent.resize(sent.size() / 2);
      response +=
          std::string("Content-Encoding: ") + (gzip ? "gzip" : "deflate") +
          "\r\nContent-Length: " + std::to_string(sent.size()) + "\r\n\r\n";
      conn.sendAll(response);
      conn.sendAll(sent);
      break;
    }
  }
  return keepAlive;
}
