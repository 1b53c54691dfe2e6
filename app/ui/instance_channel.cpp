#include "app/ui/instance_channel.h"

#include <QLocalServer>
#include <QLocalSocket>

#include "base/le_codec.h"
#include "base/program_dir.h"

namespace kelvari::app {
namespace {

// Texts larger than this are no hand-over (a path or a short command).
constexpr quint32 kMaxFrame = 1 << 20;

QByteArray Frame(const QByteArray& payload) {
  QByteArray out(4, '\0');
  EncodeFixed32(out.data(), static_cast<uint32_t>(payload.size()));
  return out + payload;
}

// Reads one frame, waiting up to timeout_ms for each piece (-1: no limit).
std::optional<QByteArray> ReadFrame(QLocalSocket& s, int timeout_ms) {
  while (s.bytesAvailable() < 4) {
    if (!s.waitForReadyRead(timeout_ms)) return std::nullopt;
  }
  QByteArray head = s.read(4);
  quint32 n = DecodeFixed32(head.constData());
  if (n > kMaxFrame) return std::nullopt;
  QByteArray body;
  while (static_cast<quint32>(body.size()) < n) {
    if (s.bytesAvailable() == 0 && !s.waitForReadyRead(timeout_ms)) return std::nullopt;
    body += s.read(n - body.size());
  }
  return body;
}

}  // namespace

QString InstanceSocketPath() {
  return QString::fromStdString((PrivateTempDir() / "kelvari.sock").string());
}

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
