#include "app/ui/instance_channel.h"

#include <QLocalServer>
#include <QLocalSocket>

#include "base/instance_link.h"

namespace kelvari::app {
namespace {

QByteArray Frame(const QByteArray& payload) {
  const std::string f = instance_link::EncodeFrame(std::string_view(payload.constData(), payload.size()));
  return QByteArray(f.data(), static_cast<qsizetype>(f.size()));
}

// Reads one frame, waiting up to timeout_ms for each piece (-1: no limit).
std::optional<QByteArray> ReadFrame(QLocalSocket& s, int timeout_ms) {
  std::string buffer;
  for (;;) {
    instance_link::DecodedFrame f = instance_link::DecodeFrame(buffer);
    if (f.state == instance_link::FrameState::kComplete) {
      return QByteArray(f.text.data(), static_cast<qsizetype>(f.text.size()));
    }
    if (f.state == instance_link::FrameState::kTooLarge) return std::nullopt;
    if (s.bytesAvailable() == 0 && !s.waitForReadyRead(timeout_ms)) return std::nullopt;
    const QByteArray more = s.readAll();
    buffer.append(more.constData(), static_cast<size_t>(more.size()));
  }
}

}  // namespace

QString InstanceSocketPath() { return QString::fromStdString(instance_link::SocketPath().string()); }

InstanceServer::InstanceServer(std::function<QByteArray(const QByteArray&)> handler,
                               QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)), handler_(std::move(handler)) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &InstanceServer::OnNewConnection);
}

bool InstanceServer::Listen(const QString& path) {
  if (server_->listen(path)) return true;
  // A socket file left behind by a program that ended without closing it:
  // only remove it when nobody answers there.
  QLocalSocket probe;
  probe.connectToServer(path);
  if (probe.waitForConnected(500)) return false;
  QLocalServer::removeServer(path);
  return server_->listen(path);
}

void InstanceServer::OnNewConnection() {
  while (QLocalSocket* s = server_->nextPendingConnection()) {
    connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
    // The socket lies in a directory only the user can enter; the peer's
    // user is checked all the same.
    if (!instance_link::PeerIsCurrentUser(static_cast<int>(s->socketDescriptor()))) {
      s->disconnectFromServer();
      continue;
    }
    // A second start writes its request at once; wait briefly for it. The
    // request is handled synchronously, as a sent message is.
    std::optional<QByteArray> text = ReadFrame(*s, 3000);
    if (!text) {
      s->disconnectFromServer();
      continue;
    }
    QByteArray answer = handler_(*text);
    s->write(Frame(answer));
    s->flush();
    s->waitForBytesWritten(3000);
    s->disconnectFromServer();
  }
}

std::optional<QByteArray> HandOverToRunningInstance(const QString& path, const QByteArray& text) {
  QLocalSocket s;
  s.connectToServer(path);
  if (!s.waitForConnected(1000)) return std::nullopt;
  s.write(Frame(text));
  if (!s.waitForBytesWritten(3000)) return std::nullopt;
  return ReadFrame(s, -1);
}

}  // namespace kelvari::app
