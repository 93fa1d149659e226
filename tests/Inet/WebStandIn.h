/*
 * Collects the bytes of a connection until a whole request is there, hands it to the handler and
 * sends the answer back before closing. The constructor connects the signal, Listen opens a free
 * local port and Port tells which; all the rest happens in the event loop, which the test has to
 * keep running. The request count and the handler are shared by the connections, while each socket
 * has its own buffer.
 */
#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>

// A web service on this machine for the client's tests: reads one HTTP request at a time and answers
// with what the test's handler gives (status and body), written in pieces so that a large answer
// arrives over several reads.
struct TStandInAnswer {
    int Status = 200;
    QByteArray Body;
};

struct TStandInRequest {
    QByteArray Head;
    QByteArray Body;
};

class TWebStandIn {
public:
    using THandler = std::function<TStandInAnswer(const TStandInRequest&)>;

    // server: a QTcpServer or a QSslServer, listening once Listen is called.
    explicit TWebStandIn(QTcpServer& server, THandler handler)
        : FServer(server)
        , FHandler(std::move(handler))
    {
        QObject::connect(&FServer, &QTcpServer::pendingConnectionAvailable, &FServer, [this] {
            while (QTcpSocket* socket = FServer.nextPendingConnection())
                Serve(socket);
        });
    }
    bool Listen() { return FServer.listen(QHostAddress::LocalHost, 0); }
    quint16 Port() const { return FServer.serverPort(); }
    int Requests = 0;

private:
    void Serve(QTcpSocket* socket)
    {
        // The buffer has to outlive this call, as a request may come in over several reads; it is
        // freed when the socket disconnects.
        auto* buffer = new QByteArray;
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
            delete buffer;
            socket->deleteLater();
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = buffer->left(end);
            qsizetype length = 0;
            // Splitting at the line feed leaves a carriage return on the value, which trimmed
            // takes off. 15 is the length of "content-length:"; without that header the body
            // counts as empty.
            for (const QByteArray& line : head.split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            // The 4 is the blank line's own bytes: a head of 100 and a body of 20 need 124.
            if (buffer->size() < end + 4 + length)
                return;
            ++Requests;
            const TStandInAnswer answer = FHandler({head, buffer->mid(end + 4, length)});
            buffer->clear();
            QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.Status) + " Stand-in\r\nContent-Type: text/plain\r\n"
                             "Content-Length: " + QByteArray::number(answer.Body.size()) + "\r\nConnection: close\r\n\r\n";
            socket->write(out);
            WriteInPieces(socket, answer.Body, 0);
        });
    }
    static void WriteInPieces(QTcpSocket* socket, const QByteArray& body, qsizetype from)
    {
        constexpr qsizetype Piece = 32 * 1024;
        socket->write(body.mid(from, Piece));
        // A body of 70000 bytes goes out as 32768, 32768 and 4464; an empty one closes at once.
        if (from + Piece >= body.size()) {
            socket->disconnectFromHost();
            return;
        }
        // With the socket as context, the timer's call is dropped if the socket is deleted first.
        QTimer::singleShot(5, socket, [socket, body, from] { WriteInPieces(socket, body, from + Piece); });
    }

    QTcpServer& FServer;
    THandler FHandler;
};
