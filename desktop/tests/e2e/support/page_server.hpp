#pragma once

#include <string>
#include <thread>

typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;
typedef struct _SoupServer SoupServer;

namespace e2e {

// Answers every GET on 127.0.0.1:<port> with one HTML page, from a thread of
// its own, for as long as it lives.
class PageServer {
 public:
  PageServer(int port, std::string html);
  ~PageServer();
  PageServer(const PageServer&) = delete;
  PageServer& operator=(const PageServer&) = delete;

 private:
  std::string html_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  SoupServer* server_ = nullptr;
  std::thread thread_;
};

}  // namespace e2e
