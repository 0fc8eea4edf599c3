#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>

class QTcpServer;
class QTcpSocket;

namespace alv::test {

// A small HTTP server on 127.0.0.1 that answers like the CDDB service: each
// request is recorded, then answered from the script (or by the handler).
// It also serves as an HTTP proxy: a request sent through a proxy arrives
// with the full address as its target.
class LoopbackCddbServer : public QObject {
    Q_OBJECT

public:
    struct Request {
        QByteArray method;
        QByteArray target;              // as sent: a path, or a full address through a proxy
        QByteArray path;                // without the query
        QByteArray query;               // raw, still encoded
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;

        // The query's items in their order, decoded ("+" is a blank).
        QList<QPair<QString, QString>> QueryItems() const;
        QString Item(const QString& name) const;
    };
    struct Response {
        int status = 200;
        QByteArray body;
        int delayMs = 0;
        QList<QPair<QByteArray, QByteArray>> headers;
        qsizetype cutAfter = -1; // closes the connection after this many body bytes
    };

    LoopbackCddbServer();
    ~LoopbackCddbServer() override;

    quint16 Port() const;
    // "http://127.0.0.1:<port>/~cddb/cddb.cgi"
    QString QueryUrl() const;

    QList<Request> requests;
    QList<Response> responses;                      // answered in order
    std::function<Response(const Request&)> handler; // used when set
    Response fallback{500, "500 No answer scripted\r\n", 0, {}};

    // The lines of an answer, each ended by CR LF.
    static QByteArray Lines(const QStringList& lines);
    // Scripts one answer.
    void Answer(const QStringList& lines, int delayMs = 0);

private:
    void OnConnection();
    void OnData(QTcpSocket* socket);

    QTcpServer* mServer = nullptr;
    QMap<QTcpSocket*, QByteArray> mBuffers;
};

} // namespace alv::test
