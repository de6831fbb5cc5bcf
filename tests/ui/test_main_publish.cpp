// Publish and Check Links from the window, against real servers on 127.0.0.1: OpenSSH's sshd for
// the uploads and nginx for the links.
#include "PublishServers.h"
#include "test_main_support.h"
#include "uBackgroundWork.h"
#include "uDLGPublish.h"
#include "uDLGSettings.h"
#include "uPublishTargets.h"
#include "uSecretStore.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <map>

namespace {

// The servers, started once for the whole suite in a folder of their own.
struct TServers {
    std::string Root;
    std::unique_ptr<TSshServer> Ssh;
    std::unique_ptr<TWebServer> Web;
    std::string Home() const { return Root + "/home"; }
};
TServers *Servers = nullptr;

// The secret store of a test: a map, so that no test reaches the desktop's.
class TMemorySecretStore : public TSecretStore {
public:
    std::map<std::string, std::string> Secrets;
    std::string Read(const std::string &Key) override {
        const auto It = Secrets.find(Key);
        return It == Secrets.end() ? std::string() : It->second;
    }
    void Write(const std::string &Key, const std::string &Secret) override { Secrets[Key] = Secret; }
    void Remove(const std::string &Key) override { Secrets.erase(Key); }
};

// Hands every modal widget that comes on top to Handle, every 10 ms, until it is destroyed. After
// 60 s it rejects what is up, so that a test fails instead of hanging.
class TModalWatch {
public:
    explicit TModalWatch(std::function<void(QWidget *)> Handle) : FHandle(std::move(Handle)) {
        FClock.start();
        QObject::connect(&FTimer, &QTimer::timeout, [this]() {
            QWidget *Top = QApplication::activeModalWidget();
            if (FClock.elapsed() > 60000) {
                if (auto *Dialog = qobject_cast<QDialog *>(Top)) Dialog->reject();
                return;
            }
            if (Top) FHandle(Top);
        });
        FTimer.start(10);
    }

private:
    std::function<void(QWidget *)> FHandle;
    QTimer FTimer;
    QElapsedTimer FClock;
};

// What a run of a command showed: the questions, the progress labels seen, the closing message.
struct TSeen {
    QStringList Questions;
    QStringList Stages, Bytes;
    QString Result;
};

QString LabelText(QWidget *Dialog, const char *Name) {
    return Child<QLabel>(Dialog, Name)->text();
}

} // namespace

class PublishWindowTest : public MainWindowTest {
protected:
    static void SetUpTestSuite() {
        Servers = new TServers;
        Servers->Root =
            (fs::temp_directory_path() / ("zel-window-servers-" + std::to_string(getpid()))).string();
        for (const char *Sub : {"ssh", "web", "davroot", "home"})
            fs::create_directories(Servers->Root + "/" + Sub);
        unsetenv("SSH_AUTH_SOCK");
        Servers->Ssh = std::make_unique<TSshServer>(Servers->Root + "/ssh", Servers->Home());
        Servers->Web =
            std::make_unique<TWebServer>(Servers->Root + "/web", Servers->Root + "/davroot", "zel", "pw");
    }
    static void TearDownTestSuite() {
        std::error_code Ignored;
        fs::remove_all(Servers->Root, Ignored);
        delete Servers;
        Servers = nullptr;
    }

    void SetUp() override {
        MainWindowTest::SetUp();
        SetEnvironment("HOME", Servers->Home());
        std::error_code Ignored;
        fs::remove(Servers->Home() + "/.ssh/known_hosts", Ignored);
        fs::create_directories(Path("remote"));
    }

    std::string ScriptsURL() const {
        return "sftp://127.0.0.1:" + std::to_string(Servers->Ssh->Port) + Path("remote") + "/scripts/";
    }
    void WritePublishConfig() {
        WriteText(ConfigFile(), ReadText(ConfigFile()) + "[Publish]\r\nRepositoryURL=sftp://127.0.0.1:" +
                                    std::to_string(Servers->Ssh->Port) + Path("remote") +
                                    "/r.zel\r\nScriptsURL=" + ScriptsURL() + "\r\nUser=root\r\n");
    }
    void TrustServer() { WriteText(Servers->Home() + "/.ssh/known_hosts", Servers->Ssh->HostKeyLine + "\n"); }

    // The window on r.zel, listing Count scripts of Size bytes each in repo/, published under
    // https://example.org/s/.
    std::unique_ptr<TfrmMain> StartOnScripts(int Count, std::size_t Size) {
        std::vector<TRow> Rows;
        for (int I = 0; I < Count; ++I) {
            const std::string Name = "s" + std::to_string(100 + I) + ".morvan";
            WriteText(Path("repo/" + Name), std::string(Size, char('a' + I % 26)));
            Rows.push_back({Name, Path("repo/" + Name)});
        }
        WriteZel(Path("r.zel"), Rows);
        TMainWindowOptions Options = WindowOptions({QPath("r.zel")});
        Options.Secrets = Store;
        auto Window = std::make_unique<TfrmMain>(Options);
        Window->show();
        Settle();
        return Window;
    }

    // Runs Command, answering the questions with Answers in turn (Yes for each when it runs out)
    // and pressing Cancel once the progress dialog shows a stage that starts with CancelAt.
    TSeen Run(QAction *Command, std::vector<TAnswer> Answers = {}, const QString &CancelAt = QString()) {
        TSeen Seen;
        bool Cancelled = false;
        TModalWatch Watch([&](QWidget *Top) {
            if (auto *Ask = qobject_cast<TfrmAsk *>(Top)) {
                Seen.Questions << Child<QPlainTextEdit>(Ask, "Memo1")->toPlainText();
                const TAnswer A = Answers.empty() ? TAnswer::Yes : Answers.front();
                if (!Answers.empty()) Answers.erase(Answers.begin());
                Answer(Ask, A);
            } else if (qobject_cast<TfrmProgress *>(Top)) {
                const QString Stage = LabelText(Top, "lblStage");
                if (Seen.Stages.isEmpty() || Seen.Stages.back() != Stage) Seen.Stages << Stage;
                if (!LabelText(Top, "lblBytes").isEmpty()) Seen.Bytes << LabelText(Top, "lblBytes");
                if (!CancelAt.isEmpty() && !Cancelled && Stage.startsWith(CancelAt)) {
                    Cancelled = true;
                    Child<QPushButton>(Top, "btnCancel")->click();
                }
            } else if (auto *Box = qobject_cast<QMessageBox *>(Top)) {
                if (Box->button(QMessageBox::Yes) == nullptr) {
                    Seen.Result = Box->text();
                    Box->accept();
                    return;
                }
                Seen.Questions << Box->text() + "\n" + Box->detailedText();
                const bool Yes = Answers.empty() || Answers.front() == TAnswer::Yes;
                if (!Answers.empty()) Answers.erase(Answers.begin());
                Box->button(Yes ? QMessageBox::Yes : QMessageBox::No)->click();
            } else if (auto *Warning = qobject_cast<TfrmDLGWarning *>(Top)) {
                Seen.Result = Child<QPlainTextEdit>(Warning, "memMSG")->toPlainText();
                Warning->accept();
            }
        });
        Command->trigger();
        Settle();
        return Seen;
    }

    // The files under remote/, temporary ones included.
    std::vector<std::string> RemoteFiles() const {
        std::vector<std::string> Names;
        for (const auto &Item : fs::recursive_directory_iterator(Path("remote")))
            if (Item.is_regular_file()) Names.push_back(fs::relative(Item.path(), Path("remote")).string());
        std::sort(Names.begin(), Names.end());
        return Names;
    }

    std::shared_ptr<TMemorySecretStore> Store = std::make_shared<TMemorySecretStore>();
};

// The first publish meets an unknown host: its fingerprint is shown, Yes trusts it. The plan is shown
// before anything goes up, the progress counts files and bytes, and a Cancel in the middle of a
// second publish stops it with the old files whole, no temporary file on the server, and the
// repository file not replaced.
TEST_F(PublishWindowTest, publishToSftp_trustsTheHostShowsProgressAndCancelLeavesNoTemporaryFile) {
    WritePublishConfig();
    auto W = StartOnScripts(40, 1 << 20);
    const TSeen First = Run(Action(*W, "actPublishRun"));
    ASSERT_EQ(2, First.Questions.size()) << First.Result.toStdString();
    EXPECT_TRUE(First.Questions[0].contains(QStringLiteral("SHA256:"))) << First.Questions[0].toStdString();
    EXPECT_TRUE(First.Questions[1].contains(QStringLiteral("41 to upload")))
        << First.Questions[1].toStdString();
    EXPECT_FALSE(First.Stages.filter(QRegularExpression(QStringLiteral("^Uploading: \\d+ of 41$"))).isEmpty())
        << First.Stages.join("|").toStdString();
    EXPECT_FALSE(First.Bytes.isEmpty());
    EXPECT_TRUE(First.Result.startsWith(QStringLiteral("41 of 41 files uploaded")))
        << First.Result.toStdString();
    EXPECT_NE(std::string::npos, ReadText(Servers->Home() + "/.ssh/known_hosts").find("127.0.0.1"));
    EXPECT_EQ(ReadText(Path("r.zel")), ReadText(Path("remote/r.zel")));
    EXPECT_EQ(41u, RemoteFiles().size());

    for (int I = 0; I < 40; ++I)
        WriteText(Path("repo/s" + std::to_string(100 + I) + ".morvan"), std::string(1 << 20, 'z'));
    const std::string OldRepository = ReadText(Path("remote/r.zel"));
    WriteText(Path("r.zel"), ReadText(Path("r.zel")) + "\r\n");
    const TSeen Second = Run(Action(*W, "actPublishRun"), {TAnswer::Yes}, QStringLiteral("Uploading"));
    EXPECT_EQ(1, Second.Questions.size()); // the host is known now
    EXPECT_TRUE(Second.Result.startsWith(QStringLiteral("Publish cancelled"))) << Second.Result.toStdString();
    EXPECT_TRUE(Second.Result.contains(QStringLiteral("no temporary file was left")));
    EXPECT_EQ(41u, RemoteFiles().size()); // nothing but the published names
    EXPECT_TRUE(OldRepository == ReadText(Path("remote/r.zel")));
    int Replaced = 0;
    for (int I = 0; I < 40; ++I) {
        const std::string Remote = ReadText(Path("remote/scripts/s" + std::to_string(100 + I) + ".morvan"));
        EXPECT_EQ(std::size_t(1 << 20), Remote.size());
        Replaced += Remote[0] == 'z';
    }
    EXPECT_LT(Replaced, 40);
}

// A file that cannot be read is reported with the question whether to go on; No stops, and the
// repository file, which would name a script the server lacks, stays back.
TEST_F(PublishWindowTest, failedFile_asksToGoOnAndNoStopsBeforeTheRepositoryFile) {
    WritePublishConfig();
    TrustServer();
    auto W = StartOnScripts(3, 10);
    fs::remove(Path("repo/s101.morvan"));
    const TUnreadableFile Unreadable(Path("repo/s101.morvan"));
    const TSeen Seen = Run(Action(*W, "actPublishRun"), {TAnswer::Yes, TAnswer::No});
    ASSERT_EQ(2, Seen.Questions.size());
    EXPECT_TRUE(Seen.Questions[1].contains(QStringLiteral("s101.morvan could not be uploaded")))
        << Seen.Questions[1].toStdString();
    EXPECT_TRUE(Seen.Result.contains(QStringLiteral("1 of 4 files uploaded, 0 unchanged, 1 failed")))
        << Seen.Result.toStdString();
    EXPECT_TRUE(Seen.Result.contains(QStringLiteral("repository file was not uploaded")));
    EXPECT_EQ(std::vector<std::string>{"scripts/s100.morvan"}, RemoteFiles());
}

// A changed document is saved first; Cancel at that question publishes nothing.
TEST_F(PublishWindowTest, modifiedDocument_cancelAtTheSaveQuestionPublishesNothing) {
    WritePublishConfig();
    TrustServer();
    auto W = StartOnScripts(1, 10);
    MarkModified(*W);
    ModalAnswer<TfrmAsk> Cancel([](TfrmAsk *D) { D->reject(); });
    Action(*W, "actPublishRun")->trigger();
    EXPECT_TRUE(Cancel.Ran());
    EXPECT_TRUE(RemoteFiles().empty());
}

TEST_F(PublishWindowTest, checkLinks_selectsTheRowsWithBrokenLinksAndGivesTheReasons) {
    const std::string Web = "http://127.0.0.1:" + std::to_string(Servers->Web->PlainPort);
    TMainWindowOptions Options = WindowOptions();
    Options.Secrets = Store;
    TfrmMain W(Options);
    W.show();
    Settle();
    const struct {
        const char *Title;
        std::string URL;
        const char *Reason; // nullptr: not broken
    } Rows[] = {
        {"a", Web + "/ok.txt", nullptr},
        {"b", Web + "/gone.morvan", "HTTP 404"},
        {"c", Web + "/r1", nullptr},
        {"d", "http://127.0.0.1:" + std::to_string(FreePort()) + "/x", "onnect"},
        {"e", Web + "/gone.morvan", "HTTP 404"}, // the same URL, asked once
    };
    for (const auto &Row : Rows) {
        TRepositoryEntry E = Entry(Row.Title);
        E.URL = Row.URL;
        Model(W).AppendEntry(E);
    }
    SelectRows(W, {0});
    const TSeen Seen = Run(Action(W, "actToolsCheckLinks"));
    EXPECT_EQ((std::vector<int>{1, 3, 4}), W.SelectedRows());
    EXPECT_EQ(QStringLiteral("3 entries with broken links"), Child<QLabel>(W, "lblBrokenLinks")->text());
    for (int Row = 0; Row < 5; ++Row) {
        SCOPED_TRACE(Row);
        const QString Tip =
            Model(W).data(Model(W).index(Row, TEntryListModel::colURL), Qt::ToolTipRole).toString();
        EXPECT_EQ(Rows[Row].Reason != nullptr,
                  Tip.contains(QLatin1String(Rows[Row].Reason ? Rows[Row].Reason : "-")))
            << Tip.toStdString();
    }
}

// Links that never answer: Cancel ends the check at once rather than after their time limit, and
// the status line says it was cancelled.
TEST_F(PublishWindowTest, checkLinksCancelled_stopsAtOnceAndSaysSo) {
    const int Silent = socket(AF_INET, SOCK_STREAM, 0);
    const int Port = FreePort();
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_port = htons(static_cast<uint16_t>(Port));
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(Silent, reinterpret_cast<sockaddr *>(&A), sizeof A));
    ASSERT_EQ(0, listen(Silent, 64));
    auto W = Start();
    for (int I = 0; I < 20; ++I) {
        TRepositoryEntry E = Entry("slow" + std::to_string(I));
        E.URL = "http://127.0.0.1:" + std::to_string(Port) + "/" + std::to_string(I);
        Model(*W).AppendEntry(E);
    }
    QElapsedTimer Clock;
    Clock.start();
    const TSeen Seen = Run(Action(*W, "actToolsCheckLinks"), {}, QStringLiteral("Connecting"));
    close(Silent);
    EXPECT_LT(Clock.elapsed(), 5000);
    EXPECT_TRUE(
        Child<QLabel>(*W, "lblBrokenLinks")->text().startsWith(QStringLiteral("Check Links cancelled")));
}

// The targets dialog is reached from the Publish button's drop-down and from Settings; the password
// goes to the secret store and never into the configuration file, and Test connection logs in.
TEST_F(PublishWindowTest, targetsDialog_storesThePasswordInTheSecretStoreAndTestsTheConnection) {
    TrustServer();
    auto W = StartOnScripts(1, 10);
    QString Tested;
    ModalAnswer<TfrmDLGPublish> Fill(
        [&](TfrmDLGPublish *D) {
            Child<QLineEdit>(D, "txtRepositoryURL")->setText(Q(ScriptsURL() + "../r.zel"));
            Child<QLineEdit>(D, "txtScriptsURL")->setText(Q(ScriptsURL()));
            Child<QLineEdit>(D, "txtUser")->setText(QStringLiteral("root"));
            Child<QLineEdit>(D, "txtPassword")->setText(QStringLiteral("pass-w0rd"));
            Child<QPushButton>(D, "btnTestConnection")->click();
            Tested = Child<QLabel>(D, "lblTestResult")->text();
            D->accept();
        },
        30000);
    Child<QMenu>(*W, "popPublish")->actions().value(0)->trigger();
    ASSERT_TRUE(Fill.Ran());
    EXPECT_TRUE(Tested.startsWith(QStringLiteral("Connected."))) << Tested.toStdString();
    EXPECT_TRUE(Tested.contains(QStringLiteral("not there yet"))) << Tested.toStdString();
    EXPECT_EQ(std::string::npos, ReadText(ConfigFile()).find("pass-w0rd"));
    EXPECT_EQ(ScriptsURL(), ReadPublishTargets(ConfigFile()).ScriptsURL);
    const std::string Key = PublishPasswordKey(ReadPublishTargets(ConfigFile()));
    EXPECT_EQ("pass-w0rd", Store->Read(Key));

    // From Settings: the stored password is offered as kept, and Forget removes it on OK.
    bool Kept = false;
    ModalAnswer<TfrmDLGSettings> Settings([&](TfrmDLGSettings *D) {
        ModalAnswer<TfrmDLGPublish> Forget([&](TfrmDLGPublish *P) {
            Kept = Child<QPushButton>(P, "btnForgetPassword")->isEnabled();
            Child<QPushButton>(P, "btnForgetPassword")->click();
            P->accept();
        });
        Child<QPushButton>(D, "btnPublish")->click();
        EXPECT_TRUE(Forget.Ran());
        D->reject();
    });
    Action(*W, "actAppSettings")->trigger();
    ASSERT_TRUE(Settings.Ran());
    EXPECT_TRUE(Kept);
    EXPECT_EQ("", Store->Read(Key));
}
