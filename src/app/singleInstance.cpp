// SPDX-License-Identifier: MIT
#include "app/singleInstance.h"

#include "support/pathCodec.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QLocalServer>
#include <QLocalSocket>
#include <QUrl>
#include <QVariantMap>

#include <sys/stat.h>
#include <unistd.h>

namespace wyndle {

namespace {

// Milliseconds for each single wait, not for a whole hand-over: connecting, writing and each read
// of the answer may take this long in turn.
constexpr int WaitMs = 10000;
// A request: this line, then each path's bytes ended by a NUL, then one more NUL.
constexpr QByteArrayView RequestMark = "wyndle-open 1\n";
constexpr QByteArrayView Answer = "ok\n";
// 64 MiB. readRequest drops a longer request without an answer, so its sender's HandOver fails.
constexpr qsizetype MaxRequest = qsizetype(64) << 20;

QString fileUri(const QString &path) {
  return QString::fromLatin1("file://" + encodePath(path).toPercentEncoding("/"));
}

// From the URI's own bytes: QUrl::toLocalFile loses those of a name that is not UTF-8.
QString pathOfUri(const QString &uri) {
  const QUrl url(uri);
  if (!url.isLocalFile())
    return QString();
  // The fully encoded path is plain ASCII, so toLatin1 loses nothing, and undoing the percent
  // signs gives back the exact bytes of the name.
  return decodePath(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

// Read in the process that hands over, since the desktop gives these values to the new start and
// not to the Wyndle that already runs. Unset or empty variables are left out.
QVariantMap platformData() {
  QVariantMap data;
  const QByteArray startup = qgetenv("DESKTOP_STARTUP_ID");
  if (!startup.isEmpty())
    data.insert(QStringLiteral("desktop-startup-id"), QString::fromUtf8(startup));
  const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
  if (!token.isEmpty())
    data.insert(QStringLiteral("activation-token"), QString::fromUtf8(token));
  return data;
}

bool handOverByBus(const QStringList &paths) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Only to a Wyndle that runs: a call to a name nobody holds would start one.
  if (!bus.isConnected() || !bus.interface() ||
      !bus.interface()->isServiceRegistered(QString::fromLatin1(SingleInstance::ServiceName)).value())
    return false;
  // The arguments must match the slots of ApplicationInterface: Activate takes the platform data
  // alone, Open takes the URIs and then the platform data.
  QDBusMessage call = QDBusMessage::createMethodCall(
      QString::fromLatin1(SingleInstance::ServiceName), QString::fromLatin1(SingleInstance::ObjectPath),
      QString::fromLatin1(SingleInstance::Interface),
      paths.isEmpty() ? QStringLiteral("Activate") : QStringLiteral("Open"));
  if (!paths.isEmpty()) {
    QStringList uris;
    for (const QString &path : paths)
      uris << fileUri(path);
    call << uris;
  }
  call << platformData();
  // An error reply or a timeout counts as not handed over, and HandOver then tries the socket.
  return bus.call(call, QDBus::Block, WaitMs).type() == QDBusMessage::ReplyMessage;
}

bool handOverBySocket(const QStringList &paths) {
  const QString name = SingleInstance::SocketPath();
  if (name.isEmpty())
    return false;
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(WaitMs))
    return false;
  QByteArray request(RequestMark.data(), RequestMark.size());
  for (const QString &path : paths)
    request += encodePath(path) + '\0';
  // The closing NUL makes an empty entry, which marks the end. Without paths the request is the
  // mark and this one NUL, which asks only for the window to be raised.
  request += '\0';
  socket.write(request);
  if (!socket.waitForBytesWritten(WaitMs))
    return false;
  QByteArray answer;
  // The answer may come in pieces. A peer that closes early or stays silent ends the loop with too
  // few bytes, and the comparison below fails.
  while (answer.size() < Answer.size() && socket.waitForReadyRead(WaitMs))
    answer += socket.readAll();
  return answer == Answer;
}

// The paths of a whole request; absent while it is not whole, empty paths
// list plus *bad for one that is not a request.
std::optional<QStringList> requestPaths(const QByteArray &bytes, bool *bad) {
  *bad = false;
  // Only as many bytes as have come are compared, so the beginning of a mark counts as unfinished
  // and not as bad. With no bytes at all the test passes too, and the loop below does not run.
  if (!bytes.startsWith(RequestMark.first(std::min(RequestMark.size(), bytes.size())))) {
    *bad = true;
    return std::nullopt;
  }
  QStringList paths;
  qsizetype at = RequestMark.size();
  // For "/a" and "/b" the 14 bytes of the mark are followed by "/a", NUL, "/b", NUL, NUL. The NULs
  // found at 16 and 19 end the two paths; the one at 20 stands where a path would start and ends
  // the request. Running out of bytes before that means more must come.
  while (at < bytes.size()) {
    const qsizetype end = bytes.indexOf('\0', at);
    if (end < 0)
      return std::nullopt;
    if (end == at)
      return paths;
    paths << decodePath(QByteArrayView(bytes).sliced(at, end - at));
    at = end + 1;
  }
  return std::nullopt;
}

// org.freedesktop.Application on the bus, handed to the instance.
class ApplicationInterface : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
  explicit ApplicationInterface(SingleInstance *owner) : QObject(owner), instance(owner) {}

public slots:
  void Activate(const QVariantMap &) { instance->Activate(); }
  void Open(const QStringList &uris, const QVariantMap &) { instance->Open(uris); }
  void ActivateAction(const QString &, const QVariantList &, const QVariantMap &) { instance->Activate(); }

private:
  SingleInstance *instance;
};

} // namespace

SingleInstance::SingleInstance(QObject *parent) : QObject(parent) {}

SingleInstance::~SingleInstance() {
  // Only a name this instance took is given back. The socket server is a child object and goes
  // with it.
  if (ownsName) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(QString::fromLatin1(ObjectPath));
    bus.unregisterService(QString::fromLatin1(ServiceName));
  }
}

QString SingleInstance::SocketPath() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  struct stat st;
  // The mask 077 covers every right of group and others: mode 0700 passes, 0755 leaves 055 and is
  // refused. An unset or relative path fails the first test.
  if (!runtime.startsWith('/') || ::stat(runtime.constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
      st.st_uid != ::getuid() || (st.st_mode & 077) != 0)
    return QString();
  return decodePath(runtime) + QStringLiteral("/") + QString::fromLatin1(ServiceName);
}

bool SingleInstance::HandOver(const QStringList &paths) {
  return handOverByBus(paths) || handOverBySocket(paths);
}

// The bus name and the socket are taken independently, and one of them is enough for success. What
// is already held is skipped, so a further call tries only for what is lacking.
bool SingleInstance::Listen() {
  bool listening = false;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!ownsName && bus.isConnected() && bus.interface()) {
    auto *application = new ApplicationInterface(this);
    // The object is registered before the name, so that a caller who sees the name finds the
    // object already there. When the name is held elsewhere, registration fails at once instead of
    // queueing, and the object is withdrawn again.
    if (bus.registerObject(QString::fromLatin1(ObjectPath), application, QDBusConnection::ExportAllSlots) &&
        bus.interface()
                ->registerService(QString::fromLatin1(ServiceName),
                                  QDBusConnectionInterface::DontQueueService,
                                  QDBusConnectionInterface::DontAllowReplacement)
                .value() == QDBusConnectionInterface::ServiceRegistered) {
      ownsName = true;
    } else {
      bus.unregisterObject(QString::fromLatin1(ObjectPath));
      delete application;
    }
  }
  listening = ownsName;
  const QString name = SocketPath();
  if (!server && !name.isEmpty()) {
    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    bool taken = server->listen(name);
    if (!taken && server->serverError() == QAbstractSocket::AddressInUseError) {
      // Left by a Wyndle that ended without removing it, unless one answers there.
      QLocalSocket probe;
      probe.connectToServer(name);
      // A successful connection means that the socket is in use: its file stays, and this instance
      // goes without a server.
      if (!probe.waitForConnected(1000)) {
        QLocalServer::removeServer(name);
        taken = server->listen(name);
      }
    }
    if (taken) {
      connect(server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server->nextPendingConnection()) {
          connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
          // Deleted later, not at once, because readRequest may end the connection while it still
          // uses the socket.
          connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
          // Bytes may have arrived before readyRead was connected, and no further signal need come
          // for them. With nothing to read yet, the call just stores an empty beginning.
          readRequest(socket);
        }
      });
    } else {
      delete server;
      // Null again, so that the result below is right and a later call can try anew.
      server = nullptr;
    }
  }
  return listening || server;
}

void SingleInstance::readRequest(QLocalSocket *socket) {
  // What came earlier is kept as a property on the socket itself, so each connection collects its
  // own request and the bytes go when the socket does.
  QByteArray bytes = socket->property("request").toByteArray() + socket->readAll();
  bool bad = false;
  const std::optional<QStringList> paths = requestPaths(bytes, &bad);
  if (bad || bytes.size() > MaxRequest) {
    socket->abort();
    return;
  }
  if (!paths) {
    socket->setProperty("request", bytes);
    return;
  }
  socket->setProperty("request", QVariant());
  socket->write(Answer.data(), Answer.size());
  socket->flush();
  // Closes only after the pending answer bytes are written, unlike abort above.
  socket->disconnectFromServer();
  deliver(*paths);
}

// After the answer: adding may take a while or ask something, and the start
// that waits for the answer would take that for no Wyndle.
void SingleInstance::deliver(const QStringList &paths) {
  // Bound to this object, so a delivery still queued when it is destroyed is dropped. The paths
  // are captured by value because the caller's list may be gone by then.
  QMetaObject::invokeMethod(
      this, [this, paths] { emit pathsArrived(paths); }, Qt::QueuedConnection);
}

void SingleInstance::Activate() { deliver({}); }

void SingleInstance::Open(const QStringList &uris) {
  QStringList paths;
  for (const QString &uri : uris)
    if (const QString path = pathOfUri(uri); !path.isEmpty())
      paths << path;
  deliver(paths);
}

} // namespace wyndle

#include "singleInstance.moc"
