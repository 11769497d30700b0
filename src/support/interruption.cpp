// SPDX-License-Identifier: MIT
#include "support/interruption.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace wyndle::interruption {

namespace {

// Two of each, so that the handler never reads one half rewritten: the
// index tells which is whole.
struct Text {
  char bytes[1024];
  size_t size = 0;
};
Text messages[2];
std::atomic<int> messageIndex{0};
Text temporaries[2];
std::atomic<int> temporaryIndex{-1};
std::atomic<int> temporaryFolder{-1};
std::atomic<int> exitStatus{1};
std::atomic<int> deferrals{0};
volatile std::sig_atomic_t pending = 0;

// Anything past 1024 bytes is cut off without notice. The callers below pass the slot that the
// index does not name, so the handler never meets a half-copied text.
void store(Text &t, const QByteArray &bytes) {
  t.size = std::min(size_t(bytes.size()), sizeof t.bytes);
  std::memcpy(t.bytes, bytes.constData(), t.size);
}

// Runs in signal context: it may only read the atomics and the prepared bytes and make calls that
// are allowed there, so no allocation, no Qt and no locks.
void onSignal(int) {
  pending = 1;
  // Returns with only pending set; the interrupted code carries on and has to ask requested()
  // itself.
  if (deferrals.load() > 0)
    return;
  // -1 means that no temporary file is noted.
  const int t = temporaryIndex.load();
  if (t >= 0)
    ::unlinkat(temporaryFolder.load(), temporaries[t].bytes, 0);
  const Text &m = messages[messageIndex.load()];
  [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, m.bytes, m.size);
  ::_exit(exitStatus.load());
}

} // namespace

void setMessage(const QByteArray &message) {
  const int next = 1 - messageIndex.load();
  store(messages[next], message);
  messageIndex = next;
}

void exitOnSignals(const QByteArray &message, int status) {
  setMessage(message);
  exitStatus = status;
  struct sigaction action = {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  // Each of the three signals is held back while the handler runs for another, so it is not
  // entered twice.
  for (int s : {SIGINT, SIGTERM, SIGHUP})
    sigaddset(&action.sa_mask, s);
  action.sa_flags = SA_RESTART;
  for (int s : {SIGINT, SIGTERM, SIGHUP})
    ::sigaction(s, &action, nullptr);
}

bool requested() { return pending != 0; }

Deferral::Deferral() { ++deferrals; }

// Letting go of the last one does not replay a signal that came meanwhile; only requested() still
// tells of it.
Deferral::~Deferral() { --deferrals; }

void noteTemporary(int folderFd, const QByteArray &name) {
  // From -1 or 1 the next slot is 0, from 0 it is 1.
  const int next = temporaryIndex.load() == 0 ? 1 : 0;
  // NUL-terminated for unlinkat; a name is at most 255 bytes.
  store(temporaries[next], name.left(int(sizeof temporaries[next].bytes) - 1) + '\0');
  temporaryFolder = folderFd;
  // The index goes last, so that a handler that sees the new slot finds its name and folder
  // already stored.
  temporaryIndex = next;
}

void forgetTemporary() { temporaryIndex = -1; }

} // namespace wyndle::interruption
