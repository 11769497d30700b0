// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace wyndle {

// One window for every start: a later `wyndle FILE...` hands its paths to
// the Wyndle that runs, and ends. Where a session bus exists, the running
// one owns the name io.github.quorvan.wyndle and answers the desktop's
// org.freedesktop.Application (Activate, Open) at /io/github/quorvan/wyndle;
// it also listens on a local socket in $XDG_RUNTIME_DIR (for a start without
// the bus), taken only when that folder is the user's own, mode 0700, so
// that no other user can send to it.
class SingleInstance : public QObject {
  Q_OBJECT
public:
  static constexpr const char *ServiceName = "io.github.quorvan.wyndle";
  static constexpr const char *ObjectPath = "/io/github/quorvan/wyndle";
  static constexpr const char *Interface = "org.freedesktop.Application";

  explicit SingleInstance(QObject *parent = nullptr);
  ~SingleInstance() override;

  // Hands absolute paths (none: just raise it) to a running Wyndle; true
  // when one took them.
  static bool HandOver(const QStringList &paths);
  // Takes the bus name and the socket where no other Wyndle holds them;
  // true when this one now takes the paths of later starts.
  bool Listen();
  // The socket's path; empty when $XDG_RUNTIME_DIR is missing or not the user's alone.
  static QString SocketPath();

  // D-Bus entry points (org.freedesktop.Application).
  void Activate();
  void Open(const QStringList &uris);

signals:
  // Paths handed over, in order; none: the window is only to be raised.
  void pathsArrived(const QStringList &paths);

private:
  QLocalServer *server = nullptr;
  bool ownsName = false;
  void readRequest(QLocalSocket *socket);
  void deliver(const QStringList &paths);
};

} // namespace wyndle
