// The TLS mode of a server alias reaches the connection: a listener of the test's own stands in for
// the server and notes whether the program asks it for TLS; with "verify-full" the program refuses to
// go on without a certificate of the server's authority to check the server's own against.

#include "Shared/db/dbUtilDatabases.h"
#include "src/Db/DBAlias.h"
#include "src/Db/kxDBTables.h"
#include "src/Platform/Data/DataErrors.h"
#include "src/Platform/Data/PgEngine.h"
#include "src/Platform/Secrets/Secrets.h"
#include "tests/Shared/Fixture/DatasetFixture.h"

#include <QScopeGuard>
#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A listener on the loopback address that answers a request for TLS with "yes" and notes the code of
// the first message of every connection (80877103 a request for TLS, 196608 the start of a session
// without it); every connection is closed after that.
class TFakeServer {
public:
    TFakeServer()
    {
        FSocket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        if (FSocket < 0 || bind(FSocket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(FSocket, 4) != 0)
            return;
        socklen_t size = sizeof a;
        getsockname(FSocket, reinterpret_cast<sockaddr*>(&a), &size);
        FPort = ntohs(a.sin_port);
        FThread = std::thread([this] { Serve(); });
    }
    ~TFakeServer()
    {
        FStop = true;
        shutdown(FSocket, SHUT_RDWR);
        close(FSocket);
        if (FThread.joinable())
            FThread.join();
    }
    int Port() const { return FPort; }
    std::vector<quint32> Codes()
    {
        std::lock_guard guard(FLock);
        return FCodes;
    }

private:
    void Serve()
    {
        while (!FStop) {
            const int c = accept(FSocket, nullptr, nullptr);
            if (c < 0)
                return;
            unsigned char head[8];
            size_t got = 0;
            while (got < sizeof head) {
                const ssize_t n = read(c, head + got, sizeof head - got);
                if (n <= 0)
                    break;
                got += size_t(n);
            }
            if (got == sizeof head) {
                const quint32 code = (quint32(head[4]) << 24) | (quint32(head[5]) << 16) | (quint32(head[6]) << 8) | head[7];
                {
                    std::lock_guard guard(FLock);
                    FCodes.push_back(code);
                }
                if (code == 80877103) {
                    const char yes = 'S';
                    (void)!write(c, &yes, 1);
                    // The program either starts its handshake or gives up; either way it is done.
                    char rest[512];
                    while (read(c, rest, sizeof rest) > 0) {
                    }
                }
            }
            close(c);
        }
    }

    int FSocket = -1;
    int FPort = 0;
    std::atomic<bool> FStop{false};
    std::thread FThread;
    std::mutex FLock;
    std::vector<quint32> FCodes;
};

class ServerAliasTls : public DatasetFixture {};

} // namespace

TEST_F(ServerAliasTls, TheAliasModeReachesTheConnection)
{
    UseSecretFile(folder.File(QStringLiteral("Secrets.json")));
    const auto restore = qScopeGuard([] { UseSecretFile(QString()); });
    struct Case {
        const char* mode;
        quint32 firstMessage;
        const char* refusal; // part of the error when the program gives up before the server's answer matters
    };
    for (const Case& c : {Case{"verify-full", 80877103, "root certificate"}, Case{"disable", 196608, ""}}) {
        SCOPED_TRACE(c.mode);
        TFakeServer fake;
        ASSERT_GT(fake.Port(), 0);
        TPgServer alias;
        alias.Host = QStringLiteral("127.0.0.1");
        alias.Port = fake.Port();
        alias.Database = QStringLiteral("Tav_Data");
        alias.User = QStringLiteral("farmer");
        alias.SslMode = QString::fromLatin1(c.mode);
        WriteServerAlias(false, QStringLiteral("TAV"), alias);
        SetupServerAliases();
        EXPECT_TRUE(GetDatabaseAlias(QStringLiteral("TAV")).contains(QStringLiteral("sslmode=") + alias.SslMode))
            << GetDatabaseAlias(QStringLiteral("TAV")).toStdString();
        TkxDatabase db;
        db.SetAliasName(QStringLiteral("TAV"));
        db.SetDatabaseName(QStringLiteral("TlsProbe"));
        db.SetLoginPrompt(false);
        QString message;
        try {
            db.Open();
        } catch (const Exception& e) {
            message = e.Message();
        }
        EXPECT_FALSE(message.isEmpty()) << "the stand-in is no server";
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.refusal))) << message.toStdString();
        const std::vector<quint32> codes = fake.Codes();
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes.front(), c.firstMessage);
    }
}
