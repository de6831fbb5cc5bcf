// Publishing to real servers on 127.0.0.1: sshd (SFTP), pyftpdlib (FTP, and FTPS with AUTH TLS),
// nginx (WebDAV over TLS),
// and the link check against nginx.
#include "PublishServers.h"
#include "PublishTestEntries.h"
#include "TestFiles.h"
#include "uLinkCheck.h"
#include "uPublisher.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

const char *const FtpUser = "zel";
const char *const WebUser = "zel";
const char *const ServerPassword = "s3cret-pass";

// The servers, started once for the whole binary in a folder of their own.
struct TServers {
    std::string Root;
    std::unique_ptr<TSshServer> Ssh;
    std::unique_ptr<TFtpServer> Ftp;
    std::unique_ptr<TFtpServer> Ftps;
    std::unique_ptr<TWebServer> Web;
    std::string Home() const { return Root + "/home"; }
    std::string KnownHosts() const { return Root + "/known_hosts"; }
};

TServers *Servers = nullptr;

enum class TKind { SFTP, FTP, FTPS, WebDAV };

std::string KindName(const testing::TestParamInfo<TKind> &Info) {
    switch (Info.param) {
    case TKind::SFTP:
        return "SFTP";
    case TKind::FTP:
        return "FTP";
    case TKind::FTPS:
        return "FTPS";
    case TKind::WebDAV:
        break;
    }
    return "WebDAV";
}

// A small file system mounted over Folder for the life of the object, so that a server writing
// there runs out of space.
class TSmallDisk {
public:
    TSmallDisk(const std::string &Folder, const std::string &Size) : FFolder(Folder) {
        fs::create_directories(Folder);
        Mounted = Shell("mount -t tmpfs -o size=" + Size + " zel-test '" + Folder + "'") == 0;
    }
    ~TSmallDisk() {
        if (Mounted) Shell("umount -l '" + FFolder + "'");
    }
    TSmallDisk(const TSmallDisk &) = delete;
    TSmallDisk &operator=(const TSmallDisk &) = delete;
    bool Mounted = false;

private:
    std::string FFolder;
};

} // namespace

class PublishServerTest : public TTempFolderTest, public testing::WithParamInterface<TKind> {
protected:
    static void SetUpTestSuite() {
        Servers = new TServers;
        Servers->Root = (fs::temp_directory_path() / ("zel-servers-" + std::to_string(getpid()))).string();
        for (const char *Sub :
             {"ssh", "ftp", "ftproot", "ftps", "ftpsroot", "web", "davroot", "sftproot", "home"})
            fs::create_directories(Servers->Root + "/" + Sub);
        unsetenv("SSH_AUTH_SOCK");
        Servers->Ssh = std::make_unique<TSshServer>(Servers->Root + "/ssh", Servers->Home());
        WriteText(Servers->KnownHosts(), Servers->Ssh->HostKeyLine + "\n");
        Servers->Ftp = std::make_unique<TFtpServer>(Servers->Root + "/ftp", Servers->Root + "/ftproot",
                                                    FtpUser, ServerPassword);
        Servers->Web = std::make_unique<TWebServer>(Servers->Root + "/web", Servers->Root + "/davroot",
                                                    WebUser, ServerPassword);
        // The web server's certificate authority vouches for the FTPS server too.
        Servers->Ftps =
            std::make_unique<TFtpServer>(Servers->Root + "/ftps", Servers->Root + "/ftpsroot", FtpUser,
                                         ServerPassword, Servers->Web->CertFile, Servers->Web->KeyFile);
    }
    static void TearDownTestSuite() {
        std::error_code Ignored;
        fs::remove_all(Servers->Root, Ignored);
        delete Servers;
        Servers = nullptr;
    }

    void SetUp() override {
        TTempFolderTest::SetUp();
        SetEnvironment("HOME", Servers->Home());
        Folder = testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char &C : Folder)
            if (C == '/') C = '-';
        fs::create_directories(Path("local"));
    }

    // Where the scripts go, as a URL and as the server's folder on this machine.
    std::string ScriptsURL() const {
        switch (GetParam()) {
        case TKind::SFTP:
            return "sftp://127.0.0.1:" + std::to_string(Servers->Ssh->Port) + Servers->Root + "/sftproot/" +
                   Folder + "/scripts/";
        case TKind::FTP:
            return "ftp://127.0.0.1:" + std::to_string(Servers->Ftp->Port) + "/" + Folder + "/scripts/";
        case TKind::FTPS:
            return "ftps://127.0.0.1:" + std::to_string(Servers->Ftps->Port) + "/" + Folder + "/scripts/";
        case TKind::WebDAV:
            break;
        }
        return "https://127.0.0.1:" + std::to_string(Servers->Web->TlsPort) + "/dav/" + Folder + "/scripts/";
    }
    std::string RemoteFolder() const {
        const char *Root = GetParam() == TKind::SFTP   ? "/sftproot/"
                           : GetParam() == TKind::FTP  ? "/ftproot/"
                           : GetParam() == TKind::FTPS ? "/ftpsroot/"
                                                       : "/davroot/";
        return Servers->Root + Root + Folder;
    }
    TPublishTargets Targets() const {
        TPublishTargets T;
        T.ScriptsURL = ScriptsURL();
        T.RepositoryURL = ScriptsURL().substr(0, ScriptsURL().size() - 8) + "repo.zel";
        T.User = GetParam() == TKind::SFTP ? "root" : FtpUser;
        return T;
    }
    TConnectionSettings Connection() const {
        TConnectionSettings C;
        C.User = Targets().User;
        if (GetParam() != TKind::SFTP) C.Password = ServerPassword;
        C.CAFile = Servers->Web->CAFile;
        C.KnownHostsFile = Servers->KnownHosts();
        C.StallSeconds = 10;
        return C;
    }

    void WriteRepository() {
        Entries = {
            ListedEntry("A", "http://h/zel/a.morvan", Path("local/a.morvan"), "1"),
            ListedEntry("B", "http://h/zel/sub/b c.morvan", Path("local/b c.morvan"), "2"),
        };
        WriteText(Path("local/a.morvan"), "[Properties]\nTitle=A\n");
        WriteText(Path("local/b c.morvan"), "[Properties]\nTitle=B\n");
        WriteText(Path("local/repo.zel"), "[Content]\nCount=2\n");
    }

    struct TRun {
        TPublishPlan Plan;
        TPublishOutcome Outcome;
        std::string Errors;
    };
    TRun Publish(const TConnectionSettings &Settings, const TTransferProgress &Progress = {},
                 const TPublishTargets *Custom = nullptr) {
        TRun Run;
        TRemoteSession Session(Settings);
        TPublishRecord Record(DefaultPublishRecordFile());
        try {
            Run.Plan = MakePublishPlan(Entries, Path("local/repo.zel"), "http://h/zel/",
                                       Custom ? *Custom : Targets(), Record,
                                       [&Session](const std::string &URL) { return Session.List(URL); });
        } catch (const std::exception &Error) {
            Run.Errors = Error.what();
            return Run;
        }
        TPublishEvents Events;
        Events.Progress = Progress;
        Events.Finished = [&Run](const TPlanItem &, const std::string &Error) { Run.Errors += Error; };
        Run.Outcome = RunPublish(Run.Plan, Session, Record, Events);
        return Run;
    }

    // The names of every file under the remote folder, temporary ones included.
    std::vector<std::string> RemoteFiles(const std::string &Folder = "") const {
        const std::string Remote = Folder.empty() ? RemoteFolder() : Folder;
        std::vector<std::string> Names;
        std::error_code Missing;
        for (fs::recursive_directory_iterator It(Remote, Missing), End; !Missing && It != End; ++It)
            if (It->is_regular_file()) Names.push_back(fs::relative(It->path(), Remote).string());
        std::sort(Names.begin(), Names.end());
        return Names;
    }

    std::string Folder;
    std::vector<TRepositoryEntry> Entries;
};

TEST_P(PublishServerTest, publishTwiceThenChange_uploadsOnlyWhatChanged) {
    WriteRepository();
    const std::vector<std::string> All{"repo.zel", "scripts/a.morvan", "scripts/sub/b c.morvan"};
    const struct {
        int line;
        const char *Change; // new text of a.morvan, or nullptr
        std::size_t Uploaded;
        bool Cancel; // cancelled once the upload has begun
    } Steps[] = {
        {__LINE__, nullptr, 3, false},                    // first publish: everything, missing folders made
        {__LINE__, nullptr, 0, false},                    // second: nothing
        {__LINE__, "[Properties]\nTitle=A2\n", 1, false}, // a changed script: that one, replacing the old
        {__LINE__, nullptr, 0, true},                     // cancelled midway: the old file stays whole
        {__LINE__, nullptr, 1, false},                    // and goes at the next publish
    };
    const std::string Big(4 << 20, 'x');
    for (const auto &Step : Steps) {
        SCOPED_TRACE(Step.line);
        if (Step.Change) WriteText(Path("local/a.morvan"), Step.Change);
        if (Step.Cancel) WriteText(Path("local/a.morvan"), Big);
        const std::string Before = ReadText(RemoteFolder() + "/scripts/a.morvan");
        const TRun Run = Publish(
            Connection(), [&Step](std::uint64_t Sent, std::uint64_t) { return !Step.Cancel || Sent == 0; });
        EXPECT_EQ("", Run.Errors);
        EXPECT_EQ(Step.Cancel, Run.Outcome.Cancelled);
        EXPECT_EQ(Step.Uploaded, Run.Outcome.Uploaded);
        EXPECT_EQ(All, RemoteFiles());
        // Compared as a whole: the big file would flood the output.
        EXPECT_TRUE((Step.Cancel ? Before : ReadText(Path("local/a.morvan"))) ==
                    ReadText(RemoteFolder() + "/scripts/a.morvan"));
    }
}

// A script that cannot be sent is reported and the others still go, but the repository file stays
// back: it would name a script the server lacks.
TEST_P(PublishServerTest, failedScript_othersGoAndRepositoryWaits) {
    WriteRepository();
    const TUnreadableFile Unreadable(Path("local/bad.morvan"));
    Entries.push_back(ListedEntry("Bad", "http://h/zel/bad.morvan", Path("local/bad.morvan"), "3"));
    const TRun Run = Publish(Connection());
    EXPECT_NE(std::string::npos, Run.Errors.find("bad.morvan")) << Run.Errors;
    EXPECT_EQ(2u, Run.Outcome.Uploaded);
    EXPECT_EQ(1u, Run.Outcome.Failed);
    EXPECT_TRUE(Run.Outcome.RepositoryWithheld);
    EXPECT_EQ((std::vector<std::string>{"scripts/a.morvan", "scripts/sub/b c.morvan"}), RemoteFiles());
}

TEST_P(PublishServerTest, refusedLogin_failsClearlyAndChangesNothing) {
    WriteRepository();
    struct TCase {
        int line;
        TKind Kind;
        std::function<void(TConnectionSettings &)> Spoil;
        std::string Expected; // in the message
    };
    const std::string Port = std::to_string(Servers->Ssh->Port);
    const TCase Cases[] = {
        {__LINE__, GetParam(),
         [this](TConnectionSettings &C) {
             C.Password = "wrong-pass";
             SetEnvironment("HOME", Path("nohome")); // no key file to fall back on
         },
         GetParam() == TKind::WebDAV ? "HTTP 401"
         : GetParam() == TKind::SFTP ? "Login denied"
                                     : "the server said: 530 "}, // an FTP server's own reply
        {__LINE__, TKind::SFTP,
         [this](TConnectionSettings &C) { C.KnownHostsFile = Path("empty_known_hosts"); },
         "ssh-keyscan -p " + Port + " -t ed25519 127.0.0.1 >> "},
        {__LINE__, TKind::SFTP,
         [this](TConnectionSettings &C) {
             const std::string Line = Servers->Ssh->HostKeyLine;
             WriteText(Path("changed_known_hosts"),
                       Line.substr(0, Line.size() - 6) +
                           (Line.substr(Line.size() - 6) == "AAAAAA" ? "BBBBBB" : "AAAAAA") + "\n");
             C.KnownHostsFile = Path("changed_known_hosts");
         },
         "does not match"},
        {__LINE__, TKind::WebDAV, [](TConnectionSettings &C) { C.CAFile = Servers->Web->OtherCAFile; },
         "certificate"},
        {__LINE__, TKind::FTPS, [](TConnectionSettings &C) { C.CAFile = Servers->Web->OtherCAFile; },
         "certificate"},
    };
    for (const TCase &Case : Cases) {
        if (Case.Kind != GetParam()) continue;
        SCOPED_TRACE(Case.line);
        TConnectionSettings Settings = Connection();
        Case.Spoil(Settings);
        const TRun Run = Publish(Settings);
        SetEnvironment("HOME", Servers->Home());
        EXPECT_NE(std::string::npos, Run.Errors.find(Case.Expected)) << Run.Errors;
        EXPECT_EQ(std::string::npos, Run.Errors.find(ServerPassword));
        EXPECT_EQ(std::string::npos, Run.Errors.find("wrong-pass"));
        EXPECT_EQ(0u, Run.Outcome.Uploaded);
        EXPECT_TRUE(RemoteFiles().empty());
    }
}

class FtpsTest : public PublishServerTest {};

// ftps:// never falls back to plain FTP: a server that offers no TLS is refused before the login,
// so the password never crosses the network in the clear, and nothing is sent.
TEST_F(FtpsTest, serverWithoutTls_refusedBeforeTheLogin) {
    WriteRepository();
    const std::string Base = "ftps://127.0.0.1:" + std::to_string(Servers->Ftp->Port) + "/" + Folder + "/";
    const TPublishTargets Plain{Base + "repo.zel", Base + "scripts/", FtpUser, ""};
    TConnectionSettings Settings;
    Settings.User = FtpUser;
    Settings.Password = ServerPassword;
    Settings.CAFile = Servers->Web->CAFile;
    const auto Logins = [] {
        const std::string Log = ReadText(Servers->Root + "/ftp/ftp.log");
        std::size_t Count = 0;
        for (std::size_t At = Log.find("logged in"); At != std::string::npos;
             At = Log.find("logged in", At + 1))
            ++Count;
        return Count;
    };
    const std::size_t Before = Logins();
    const TRun Run = Publish(Settings, {}, &Plain);
    EXPECT_NE(std::string::npos, Run.Errors.find("SSL")) << Run.Errors;
    EXPECT_EQ(std::string::npos, Run.Errors.find(ServerPassword));
    EXPECT_EQ(0u, Run.Outcome.Uploaded);
    EXPECT_EQ(Before, Logins());
    EXPECT_TRUE(RemoteFiles(Servers->Root + "/ftproot/" + Folder).empty());
}

// The server's disk fills up in the middle of replacing a file: the upload fails with the server's
// reason, the old file stays whole, no temporary file is left, and the repository file waits.
TEST_P(PublishServerTest, fullRemoteDisk_failsAndLeavesTheOldFileWhole) {
    const TSmallDisk Disk(RemoteFolder(), "256k");
    ASSERT_TRUE(Disk.Mounted);
    WriteRepository();
    ASSERT_EQ(3u, Publish(Connection()).Outcome.Uploaded);
    WriteText(Path("local/a.morvan"), std::string(1 << 20, 'x'));
    WriteText(Path("local/repo.zel"), "[Content]\nCount=3\n");
    const TRun Run = Publish(Connection());
    EXPECT_EQ(1u, Run.Outcome.Failed) << Run.Errors;
    EXPECT_NE(std::string::npos, Run.Errors.find("a.morvan")) << Run.Errors;
    EXPECT_EQ(std::string::npos, Run.Errors.find(ServerPassword));
    EXPECT_TRUE(Run.Outcome.RepositoryWithheld);
    EXPECT_EQ((std::vector<std::string>{"repo.zel", "scripts/a.morvan", "scripts/sub/b c.morvan"}),
              RemoteFiles());
    EXPECT_EQ("[Properties]\nTitle=A\n", ReadText(RemoteFolder() + "/scripts/a.morvan"));
}

INSTANTIATE_TEST_SUITE_P(Protocols, PublishServerTest,
                         testing::Values(TKind::SFTP, TKind::FTP, TKind::FTPS, TKind::WebDAV), KindName);

class LinkCheckTest : public PublishServerTest {};

TEST_F(LinkCheckTest, statusesRedirectsAndTimeouts_table) {
    // A listener that accepts but never answers: the slow server.
    const int Slow = socket(AF_INET, SOCK_STREAM, 0);
    const int SlowPort = FreePort();
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_port = htons(static_cast<uint16_t>(SlowPort));
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(Slow, reinterpret_cast<sockaddr *>(&A), sizeof A));
    ASSERT_EQ(0, listen(Slow, 16));
    const std::string Web = "http://127.0.0.1:" + std::to_string(Servers->Web->PlainPort);
    const struct {
        int line;
        std::string URL;
        bool Broken;
        std::string Reason;
    } Cases[] = {
        {__LINE__, Web + "/ok.txt", false, ""},
        {__LINE__, Web + "/missing.morvan", true, "HTTP 404"},
        {__LINE__, Web + "/r1", false, ""},
        {__LINE__, Web + "/loop", true, "redirects"},
        {__LINE__, Web + "/nohead", false, ""},
        {__LINE__, "http://127.0.0.1:" + std::to_string(SlowPort) + "/slow", true, "timed out"},
        {__LINE__, "http://127.0.0.1:" + std::to_string(FreePort()) + "/closed", true, "onnect"},
    };
    std::vector<std::string> URLs;
    for (const auto &C : Cases)
        URLs.push_back(C.URL);
    URLs.push_back(Cases[0].URL); // a repeat is checked once
    TLinkCheckSettings Settings;
    Settings.TimeoutSeconds = 2;
    Settings.MaxRedirects = 5;
    const std::vector<TLinkResult> Results = CheckLinks(URLs, Settings);
    close(Slow);
    ASSERT_EQ(std::size(Cases), Results.size());
    for (size_t I = 0; I < Results.size(); ++I) {
        SCOPED_TRACE(Cases[I].line);
        EXPECT_EQ(Cases[I].URL, Results[I].URL);
        EXPECT_EQ(Cases[I].Broken, Results[I].Broken) << Results[I].Reason;
        EXPECT_NE(std::string::npos, Results[I].Reason.find(Cases[I].Reason)) << Results[I].Reason;
    }
}

namespace {

// Runs zel-editor with Arguments through the shell; its standard output and exit status.
int RunEditor(const std::string &Arguments, std::string &Out) {
    Out.clear();
    FILE *Pipe = popen((std::string(ZEL_EDITOR_PATH) + " " + Arguments + " 2>&1").c_str(), "r");
    char Buffer[4096];
    for (size_t Got; (Got = fread(Buffer, 1, sizeof Buffer, Pipe)) > 0;)
        Out.append(Buffer, Got);
    const int Status = pclose(Pipe);
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

} // namespace

class PublishKilledServerTest : public PublishServerTest {};

// The server dies in the middle of replacing a file: the old file stays whole, and the temporary file
// the server kept is removed by the next publish.
TEST_P(PublishKilledServerTest, ftpServerKilledMidUpload_oldFileWholeAndLeftoverRemovedNextTime) {
    const std::string Root = Path("ftp");
    fs::create_directories(Root);
    const bool Tls = GetParam() == TKind::FTPS;
    const std::string CertFile = Tls ? Servers->Web->CertFile : "",
                      KeyFile = Tls ? Servers->Web->KeyFile : "";
    auto Server = std::make_unique<TFtpServer>(Path(""), Root, FtpUser, ServerPassword, CertFile, KeyFile);
    const auto TargetsAt = [Tls](int Port) {
        const std::string Base =
            (Tls ? "ftps://127.0.0.1:" : "ftp://127.0.0.1:") + std::to_string(Port) + "/";
        return TPublishTargets{Base + "repo.zel", Base + "scripts/", FtpUser, ""};
    };
    TConnectionSettings Settings;
    Settings.User = FtpUser;
    Settings.Password = ServerPassword;
    Settings.CAFile = Servers->Web->CAFile;
    Entries = {ListedEntry("A", "http://h/zel/a.morvan", Path("local/a.morvan"), "1")};
    WriteText(Path("local/a.morvan"), "old");
    WriteText(Path("local/repo.zel"), "[Content]\n");
    TPublishTargets Targets = TargetsAt(Server->Port);
    ASSERT_EQ(2u, Publish(Settings, {}, &Targets).Outcome.Uploaded);

    WriteText(Path("local/a.morvan"), std::string(16 << 20, 'n'));
    const TRun Killed = Publish(
        Settings,
        [&Server](std::uint64_t Sent, std::uint64_t) {
            if (Sent > 0) Server->Process.Stop();
            return true;
        },
        &Targets);
    EXPECT_EQ(1u, Killed.Outcome.Failed);
    EXPECT_EQ("old", ReadText(Root + "/scripts/a.morvan"));
    EXPECT_EQ(3u, RemoteFiles(Root).size()); // the partial temporary file the server kept

    Server = std::make_unique<TFtpServer>(Path(""), Root, FtpUser, ServerPassword, CertFile, KeyFile);
    Targets = TargetsAt(Server->Port);
    const TRun Again = Publish(Settings, {}, &Targets);
    EXPECT_EQ("", Again.Errors);
    EXPECT_EQ(2u, Again.Outcome.Uploaded); // the script, and repo.zel, new to the record at the new port
    EXPECT_EQ((std::vector<std::string>{"repo.zel", "scripts/a.morvan"}), RemoteFiles(Root));
    EXPECT_TRUE(ReadText(Path("local/a.morvan")) == ReadText(Root + "/scripts/a.morvan"));
}

INSTANTIATE_TEST_SUITE_P(Protocols, PublishKilledServerTest, testing::Values(TKind::FTP, TKind::FTPS),
                         KindName);

class PublishCommandTest : public PublishServerTest {};

// The modes end to end over FTP, configured by the environment alone: the plan, the upload, a
// second plan with nothing to do, the link check and the exit codes.
TEST_F(PublishCommandTest, publishDryRunAndCheckLinks_linesSummariesAndExitCodes) {
    fs::create_directories(Path("config/Morvan"));
    const std::string Web = "http://127.0.0.1:" + std::to_string(Servers->Web->PlainPort) + "/";
    WriteText(Path("config/Morvan/Morvan.cfg"), "[ZEL]\nURLRoot=" + Web + "\n");
    WriteText(Path("local/ok.txt"), "ok");
    WriteText(Path("local/lost.morvan"), "x");
    const std::string Ftp =
        "ftp://" + std::string(FtpUser) + "@127.0.0.1:" + std::to_string(Servers->Ftp->Port) + "/cli/";
    SetEnvironment(RepositoryURLVariable, Ftp + "r.zel");
    SetEnvironment(ScriptsURLVariable, Ftp + "scripts/");
    SetEnvironment(PasswordVariable, ServerPassword);
    TRepositoryDocument Document;
    Document.EntryStore() = {ListedEntry("Ok", Web + "ok.txt", Path("local/ok.txt"), "{1}"),
                             ListedEntry("Lost", Web + "lost.morvan", Path("local/lost.morvan"), "{2}")};
    Document.SaveRepository(Path("r.zel"));
    const std::string File = "'" + Path("r.zel") + "'";
    std::string Out;
    const struct {
        int line;
        std::string Arguments;
        int Status;
        std::string Last; // the summary line
    } Steps[] = {
        {__LINE__, "--publish " + File + " --dry-run", 0,
         "3 to upload, 0 unchanged, 0 not under URLRoot, 0 with the local copy missing"},
        {__LINE__, "--publish " + File, 0, "3 uploaded, 0 unchanged, 0 failed"},
        {__LINE__, "--publish " + File + " --dry-run", 0,
         "0 to upload, 3 unchanged, 0 not under URLRoot, 0 with the local copy missing"},
        {__LINE__, "--check-links " + File, 1, "1 of 2 links broken"},
        {__LINE__, "--dry-run " + File, 2, "zel-editor: --dry-run goes only with --publish (see --help)"},
    };
    for (const auto &Step : Steps) {
        SCOPED_TRACE(Step.line);
        EXPECT_EQ(Step.Status, RunEditor(Step.Arguments, Out)) << Out;
        EXPECT_NE(std::string::npos, Out.find(Step.Last + "\n")) << Out;
        EXPECT_EQ(std::string::npos, Out.find(ServerPassword));
    }
    EXPECT_EQ("ok", ReadText(Servers->Root + "/ftproot/cli/scripts/ok.txt"));
    for (const char *Variable : {RepositoryURLVariable, ScriptsURLVariable, PasswordVariable})
        unsetenv(Variable);
}

// A server of one test: killed in the middle of an upload and started again on the same files.
class PublishKilledProtocolTest : public PublishServerTest {
protected:
    // Starts the server of the test's kind on Path("root"), in the folder Name; its targets.
    TPublishTargets StartServer(const std::string &Name) {
        fs::create_directories(Path(Name));
        fs::create_directories(Path("root"));
        Ssh.reset();
        Web.reset();
        if (GetParam() == TKind::SFTP) {
            Ssh = std::make_unique<TSshServer>(Path(Name), Path("home"));
            WriteText(Path("known_hosts"), Ssh->HostKeyLine + "\n");
            const std::string Base = "sftp://127.0.0.1:" + std::to_string(Ssh->Port) + Path("root") + "/";
            return {Base + "repo.zel", Base + "scripts/", "root", ""};
        }
        Web = std::make_unique<TWebServer>(Path(Name), Path("root"), WebUser, ServerPassword);
        const std::string Base = "https://127.0.0.1:" + std::to_string(Web->TlsPort) + "/dav/";
        return {Base + "repo.zel", Base + "scripts/", WebUser, ""};
    }
    TConnectionSettings Settings() const {
        TConnectionSettings C;
        C.User = GetParam() == TKind::SFTP ? "root" : WebUser;
        if (GetParam() == TKind::WebDAV) {
            C.Password = ServerPassword;
            C.CAFile = Web->CAFile;
        }
        C.KnownHostsFile = Path("known_hosts");
        C.StallSeconds = 10;
        return C;
    }
    void Kill() {
        if (Ssh) Ssh->Process.Kill();
        if (Web) Web->Process.Kill();
    }
    std::unique_ptr<TSshServer> Ssh;
    std::unique_ptr<TWebServer> Web;
};

// The server dies in the middle of replacing a file: the old file stays whole, and a temporary file
// the server kept is removed by the next publish.
TEST_P(PublishKilledProtocolTest, serverKilledMidUpload_oldFileWholeAndLeftoverRemovedNextTime) {
    SetEnvironment("HOME", Path("home"));
    TPublishTargets Targets = StartServer("first");
    Entries = {ListedEntry("A", "http://h/zel/a.morvan", Path("local/a.morvan"), "1")};
    WriteText(Path("local/a.morvan"), "old");
    WriteText(Path("local/repo.zel"), "[Content]\n");
    ASSERT_EQ(2u, Publish(Settings(), {}, &Targets).Outcome.Uploaded);

    WriteText(Path("local/a.morvan"), std::string(16 << 20, 'n'));
    const TRun Killed = Publish(
        Settings(),
        [this](std::uint64_t Sent, std::uint64_t) {
            if (Sent > 0) Kill();
            return true;
        },
        &Targets);
    EXPECT_EQ(1u, Killed.Outcome.Failed);
    EXPECT_EQ("old", ReadText(Path("root/scripts/a.morvan")));
    for (const std::string &Name : RemoteFiles(Path("root")))
        EXPECT_TRUE(Name == "repo.zel" || Name == "scripts/a.morvan" ||
                    Name.find(UploadTempMark) != std::string::npos)
            << Name;

    Targets = StartServer("second");
    const TRun Again = Publish(Settings(), {}, &Targets);
    EXPECT_EQ("", Again.Errors);
    EXPECT_EQ(2u, Again.Outcome.Uploaded); // the script, and repo.zel, new to the record at the new port
    EXPECT_EQ((std::vector<std::string>{"repo.zel", "scripts/a.morvan"}), RemoteFiles(Path("root")));
    EXPECT_TRUE(ReadText(Path("local/a.morvan")) == ReadText(Path("root/scripts/a.morvan")));
}

// FTP and FTPS have a test of their own above, with their server's own leftover.
INSTANTIATE_TEST_SUITE_P(Protocols, PublishKilledProtocolTest, testing::Values(TKind::SFTP, TKind::WebDAV),
                         KindName);

class SftpLoginTest : public PublishServerTest {};

// SFTP logs in with the user's default key file, with a key file named in the settings, or through
// the SSH agent, whichever the user has. (A password login would need a password on a system
// user, which the tests do not touch; a wrong password is refused in the table above.)
TEST_F(SftpLoginTest, defaultKeyKeyFileAndAgent_eachLogsIn) {
    ASSERT_EQ(0, Shell("ssh-keygen -q -t ed25519 -N '' -f '" + Path("other_key") + "'"));
    const std::string Authorized = Servers->Root + "/ssh/authorized_keys";
    const std::string Before = ReadText(Authorized);
    WriteText(Authorized, Before + ReadText(Path("other_key.pub")));
    const std::string Folder =
        "sftp://127.0.0.1:" + std::to_string(Servers->Ssh->Port) + Servers->Root + "/sftproot/";
    const TPublishTargets Targets{Folder + "r.zel", Folder + "login/", "root", ""};
    TChildProcess Agent;
    const struct {
        int line;
        bool DefaultKeys; // HOME holds ~/.ssh/id_ed25519
        std::string KeyFile;
        bool ViaAgent; // other_key is in an agent that the test starts
        bool LogsIn;
    } Cases[] = {
        {__LINE__, true, "", false, true},
        {__LINE__, false, Path("other_key"), false, true},
        {__LINE__, false, "", true, true},
        {__LINE__, false, "", false, false}, // nothing to log in with
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.line);
        SetEnvironment("HOME", Case.DefaultKeys ? Servers->Home() : Path("nohome"));
        unsetenv("SSH_AUTH_SOCK");
        if (Case.ViaAgent) {
            Agent.Start({"/usr/bin/ssh-agent", "-D", "-a", Path("agent.sock")}, Path("agent.log"));
            for (int I = 0; I < 200 && !fs::exists(Path("agent.sock")); ++I)
                usleep(10000);
            SetEnvironment("SSH_AUTH_SOCK", Path("agent.sock"));
            ASSERT_EQ(0, Shell("ssh-add -q '" + Path("other_key") + "' 2>/dev/null"));
        }
        TConnectionSettings C;
        C.User = "root";
        C.KeyFile = Case.KeyFile;
        C.KnownHostsFile = Servers->KnownHosts();
        TRemoteSession Session(C);
        std::string Error;
        try {
            TestConnection(Session, Targets);
        } catch (const TPublishError &Failure) {
            Error = Failure.what();
        }
        EXPECT_EQ(Case.LogsIn, Error.empty()) << Error;
        Agent.Stop();
        unsetenv("SSH_AUTH_SOCK");
    }
    SetEnvironment("HOME", Servers->Home());
    WriteText(Authorized, Before);
}

// The command line never asks: an unknown host is refused with its fingerprint and the ssh-keyscan
// line that would add it, and nothing is uploaded or trusted.
TEST_F(PublishCommandTest, unknownSftpHost_refusedWithTheFingerprintAndTheKeyscanLine) {
    fs::create_directories(Path("config/Morvan"));
    fs::create_directories(Path("h/.ssh"));
    fs::copy_file(Servers->Home() + "/.ssh/id_ed25519", Path("h/.ssh/id_ed25519"));
    WriteText(Path("config/Morvan/Morvan.cfg"), "[ZEL]\nURLRoot=http://h/zel/\n");
    WriteText(Path("local/a.morvan"), "a");
    TRepositoryDocument Document;
    Document.EntryStore() = {ListedEntry("A", "http://h/zel/a.morvan", Path("local/a.morvan"), "{1}")};
    Document.SaveRepository(Path("r.zel"));
    const std::string Port = std::to_string(Servers->Ssh->Port);
    const std::string Remote = Servers->Root + "/sftproot/cli-unknown";
    const std::string Base = "sftp://root@127.0.0.1:" + Port + Remote + "/";
    SetEnvironment(RepositoryURLVariable, Base + "r.zel");
    SetEnvironment(ScriptsURLVariable, Base + "scripts/");
    SetEnvironment("HOME", Path("h"));
    std::string Out;
    EXPECT_EQ(1, RunEditor("--publish '" + Path("r.zel") + "'", Out)) << Out;
    SetEnvironment("HOME", Servers->Home());
    for (const char *Variable : {RepositoryURLVariable, ScriptsURLVariable})
        unsetenv(Variable);
    EXPECT_NE(std::string::npos, Out.find("key fingerprint is SHA256:")) << Out;
    EXPECT_NE(std::string::npos, Out.find("ssh-keyscan -p " + Port + " -t ed25519 127.0.0.1 >> " + Path("h") +
                                          "/.ssh/known_hosts"))
        << Out;
    EXPECT_FALSE(fs::exists(Path("h/.ssh/known_hosts")));
    EXPECT_FALSE(fs::exists(Remote));
}
