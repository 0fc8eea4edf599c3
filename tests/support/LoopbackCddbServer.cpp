/*
 * Collects the bytes of each connection in mBuffers until a whole request is there, parses and
 * records it, then picks a response and sends it from a timer. Everything runs on signals, so the
 * thread that owns the server must run an event loop for a client to get an answer. A connection
 * is closed after its answer.
 */
#include "support/LoopbackCddbServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace alv::test {

namespace {

QString Decoded(QByteArray part)
{
    // The plus signs go first, so that an encoded "%2B" still decodes to a real plus.
    part.replace('+', ' ');
    return QUrl::fromPercentEncoding(part);
}

QByteArray ReasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 407: return "Proxy Authentication Required";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

QList<QPair<QString, QString>> LoopbackCddbServer::Request::QueryItems() const
{
    QList<QPair<QString, QString>> items;
    for (const QByteArray& pair : query.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        items.append({Decoded(pair.left(eq)), eq < 0 ? QString() : Decoded(pair.mid(eq + 1))});
    }
    return items;
}

QString LoopbackCddbServer::Request::Item(const QString& name) const
{
    // The first item of that name wins; a missing name gives a null string, which also compares
    // equal to an empty value.
    for (const auto& [key, value] : QueryItems()) {
        if (key == name)
            return value;
    }
    return {};
}

LoopbackCddbServer::LoopbackCddbServer()
    : mServer(new QTcpServer(this))
{
    // Port 0 lets the system pick a free port, so servers can run side by side; the number is
    // known only after this call.
    mServer->listen(QHostAddress::LocalHost, 0);
    connect(mServer, &QTcpServer::newConnection, this, &LoopbackCddbServer::OnConnection);
}

LoopbackCddbServer::~LoopbackCddbServer() = default;

quint16 LoopbackCddbServer::Port() const
{
    return mServer->serverPort();
}

QString LoopbackCddbServer::QueryUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/~cddb/cddb.cgi").arg(Port());
}

QByteArray LoopbackCddbServer::Lines(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines)
        out += line.toUtf8() + "\r\n";
    return out;
}

void LoopbackCddbServer::Answer(const QStringList& lines, int delayMs)
{
    responses.append({200, Lines(lines), delayMs, {}});
}

void LoopbackCddbServer::OnConnection()
{
    while (QTcpSocket* socket = mServer->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnData(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Dropping the buffer with the socket keeps a later socket at the same address from
            // inheriting its bytes.
            mBuffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackCddbServer::OnData(QTcpSocket* socket)
{
    QByteArray& buffer = mBuffers[socket];
    buffer += socket->readAll();
    // One readyRead may bring only part of a request. Nothing is recorded until it is complete,
    // and parsing restarts from the buffered start each time.
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QList<QByteArray> headerLines = buffer.left(headerEnd).split('\n');
    Request request;
    const QList<QByteArray> first = headerLines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    qint64 length = 0;
    for (qsizetype i = 1; i < headerLines.size(); ++i) {
        const QByteArray line = headerLines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        request.headers.insert(name, line.mid(colon + 1).trimmed());
        if (name == "content-length")
            length = line.mid(colon + 1).trimmed().toLongLong();
    }
    // The 4 is the blank line's CR LF CR LF: with headerEnd 100 and a length of 20, the buffer
    // must hold 124 bytes.
    if (buffer.size() < headerEnd + 4 + length)
        return; // the body is still coming
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.remove(0, headerEnd + 4 + length);

    QByteArray pathAndQuery = request.target;
    if (pathAndQuery.startsWith("http://")) {
        const qsizetype slash = pathAndQuery.indexOf('/', 7);
        pathAndQuery = slash < 0 ? QByteArray("/") : pathAndQuery.mid(slash);
    }
    const qsizetype question = pathAndQuery.indexOf('?');
    request.path = question < 0 ? pathAndQuery : pathAndQuery.left(question);
    request.query = question < 0 ? QByteArray() : pathAndQuery.mid(question + 1);
    requests.append(request);

    // A handler leaves the scripted responses untouched. The request is already in the list when
    // the handler runs.
    Response response = handler ? handler(request) : (responses.isEmpty() ? fallback : responses.takeFirst());
    // Content-Length always gives the full body, even when cutAfter shortens it: a 100-byte body
    // cut after 40 still announces 100, so the client sees a broken transfer.
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + ReasonOf(response.status) + "\r\n"
                     + "Content-Type: text/plain; charset=UTF-8\r\n"
                     + "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    for (const auto& [name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    out += "Connection: close\r\n\r\n"
        + (response.cutAfter >= 0 ? response.body.left(response.cutAfter) : response.body);
    // The client may hang up during the delay; the QPointer is then null and the answer is
    // dropped.
    QPointer<QTcpSocket> target(socket);
    QTimer::singleShot(response.delayMs, this, [target, out] {
        if (!target)
            return;
        target->write(out);
        target->disconnectFromHost();
    });
}

} // namespace alv::test
