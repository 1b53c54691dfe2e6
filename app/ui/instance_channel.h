#ifndef KELVARI_APP_UI_INSTANCE_CHANNEL_H_
#define KELVARI_APP_UI_INSTANCE_CHANNEL_H_

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QLocalServer;

// One running program per user. The first start listens on a local socket in
// the user's private directory (only the user can reach it); a second start
// connects, hands over its text and waits for the answer, the way a second
// start hands its command line to the running main window.
//
// A frame is a 4-byte little-endian length and that many bytes. The request
// holds the handed-over text (an empty text only wakes the window); the
// answer holds "OK" or an error text.
namespace kelvari::app {

// Path of the socket: the private per-user directory plus "kelvari.sock".
QString InstanceSocketPath();

class InstanceServer : public QObject {
  Q_OBJECT

 public:
  // handler(text) runs for every request and returns the answer text.
  explicit InstanceServer(std::function<QByteArray(const QByteArray&)> handler,
                          QObject* parent = nullptr);
  // Starts listening; false when another instance already listens.
  bool Listen(const QString& path);

 private:
  void OnNewConnection();

  QLocalServer* server_;
  std::function<QByteArray(const QByteArray&)> handler_;
};

// Sends `text` to a running instance and waits (up to timeout_ms for the
// connection, without limit for the answer to an import or reload) for the
// answer. Nothing when no instance listens.
std::optional<QByteArray> HandOverToRunningInstance(const QString& path, const QByteArray& text);

}  // namespace kelvari::app

#endif  // KELVARI_APP_UI_INSTANCE_CHANNEL_H_
