#include "PublishServers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string &File) {
    std::ifstream In(File);
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string &File, const std::string &Text) {
    std::ofstream(File) << Text;
}

void Require(bool Ok, const std::string &What) {
    if (!Ok) throw std::runtime_error(What);
}

} // namespace

TChildProcess::~TChildProcess() {
    Stop();
}

void TChildProcess::Start(const std::vector<std::string> &Arguments, const std::string &LogFile) {
    std::vector<char *> Argv;
    for (const std::string &A : Arguments)
        Argv.push_back(const_cast<char *>(A.c_str()));
    Argv.push_back(nullptr);
    FPid = fork();
    if (FPid == 0) {
        const int Log = open(LogFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(Log, 1);
        dup2(Log, 2);
        setpgid(0, 0);
        execv(Argv[0], Argv.data());
        _exit(127);
    }
}

void TChildProcess::Stop() {
    if (FPid <= 0) return;
    kill(FPid, SIGTERM);
    for (int I = 0; I < 100; ++I) {
        if (waitpid(FPid, nullptr, WNOHANG) == FPid) {
            FPid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(FPid, SIGKILL);
    waitpid(FPid, nullptr, 0);
    FPid = -1;
}

void TChildProcess::Kill() {
    if (FPid <= 0) return;
    // The descendants, found through their parents in /proc, before any of them is gone.
    std::vector<pid_t> Tree{FPid};
    for (size_t I = 0; I < Tree.size(); ++I)
        for (const auto &Entry : fs::directory_iterator("/proc")) {
            const std::string Name = Entry.path().filename().string();
            if (Name.find_first_not_of("0123456789") != std::string::npos) continue;
            const std::string Stat = ReadAll(Entry.path().string() + "/stat");
            const size_t Close = Stat.rfind(')');
            if (Close == std::string::npos) continue;
            std::istringstream Fields(Stat.substr(Close + 2));
            std::string State;
            pid_t Parent = 0;
            Fields >> State >> Parent;
            if (Parent == Tree[I]) Tree.push_back(static_cast<pid_t>(std::stol(Name)));
        }
    for (pid_t Pid : Tree)
        kill(Pid, SIGKILL);
    waitpid(FPid, nullptr, 0);
    FPid = -1;
}

int FreePort() {
    const int S = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(S, reinterpret_cast<sockaddr *>(&A), sizeof A);
    socklen_t L = sizeof A;
    getsockname(S, reinterpret_cast<sockaddr *>(&A), &L);
    close(S);
    return ntohs(A.sin_port);
}

bool WaitForPort(int Port) {
    for (int I = 0; I < 500; ++I) {
        const int S = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in A{};
        A.sin_family = AF_INET;
        A.sin_port = htons(static_cast<uint16_t>(Port));
        A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool Up = connect(S, reinterpret_cast<sockaddr *>(&A), sizeof A) == 0;
        close(S);
        if (Up) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

int Shell(const std::string &Command) {
    const int Status = std::system(Command.c_str());
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

TSshServer::TSshServer(const std::string &Folder, const std::string &UserHome) {
    fs::create_directories(UserHome + "/.ssh");
    // The user's key is made once per home, so several servers can accept the same user.
    Require(Shell("ssh-keygen -q -t ed25519 -N '' -f '" + Folder + "/host_key' && { [ -f '" + UserHome +
                  "/.ssh/id_ed25519' ] || ssh-keygen -q -t ed25519 -N '' -f '" + UserHome +
                  "/.ssh/id_ed25519'; }") == 0,
            "ssh-keygen failed");
    fs::copy_file(UserHome + "/.ssh/id_ed25519.pub", Folder + "/authorized_keys");
    Port = FreePort();
    // sshd's privilege separation needs this folder, which its service makes at boot.
    fs::create_directories("/run/sshd");
    WriteAll(Folder + "/sshd_config", "ListenAddress 127.0.0.1\nPort " + std::to_string(Port) + "\nHostKey " +
                                          Folder + "/host_key\nPidFile " + Folder +
                                          "/sshd.pid\nAuthorizedKeysFile " + Folder +
                                          "/authorized_keys\nPermitRootLogin prohibit-password\n"
                                          "PasswordAuthentication yes\nKbdInteractiveAuthentication no\n"
                                          "UsePAM no\nStrictModes no\nSubsystem sftp internal-sftp\n");
    const std::string Key = ReadAll(Folder + "/host_key.pub");
    HostKeyLine = "[127.0.0.1]:" + std::to_string(Port) + " " + Key.substr(0, Key.rfind(' '));
    Process.Start({"/usr/sbin/sshd", "-D", "-e", "-f", Folder + "/sshd_config"}, Folder + "/sshd.log");
    Require(WaitForPort(Port), "sshd did not start: " + ReadAll(Folder + "/sshd.log"));
}

TFtpServer::TFtpServer(const std::string &Folder, const std::string &Root, const std::string &User,
                       const std::string &Password, const std::string &CertFile, const std::string &KeyFile) {
    Port = FreePort();
    if (CertFile.empty()) {
        Process.Start({"/usr/bin/python3", "-m", "pyftpdlib", "-i", "127.0.0.1", "-p", std::to_string(Port),
                       "-w", "-d", Root, "-u", User, "-P", Password},
                      Folder + "/ftp.log");
    } else {
        // pyftpdlib's command line has no TLS: a small script sets its TLS handler up, mending two
        // faults of its TLS data handler. It takes a data connection that turns readable before the
        // transfer command for a hang-up and closes it, but libcurl starts the TLS handshake there
        // before it sends STOR: the handler reads while that handshake is under way. And a failed
        // write (a full disk) closed the connection without the 426 reply, so the client waited for
        // one until it gave up: the plain handler's error handling sends it.
        WriteAll(Folder + "/ftps.py",
                 "import sys\n"
                 "from pyftpdlib.authorizers import DummyAuthorizer\n"
                 "from pyftpdlib.handlers import DTPHandler, TLS_DTPHandler, TLS_FTPHandler\n"
                 "from pyftpdlib.servers import FTPServer\n"
                 "class DataHandler(TLS_DTPHandler):\n"
                 "    def readable(self):\n"
                 "        return self._ssl_accepting or super().readable()\n"
                 "    def handle_error(self):\n"
                 "        self._error = True\n"
                 "        DTPHandler.handle_error(self)\n"
                 "port, root, user, password, cert, key = sys.argv[1:]\n"
                 "users = DummyAuthorizer()\n"
                 "users.add_user(user, password, root, perm='elradfmwMT')\n"
                 "TLS_FTPHandler.certfile = cert\n"
                 "TLS_FTPHandler.keyfile = key\n"
                 "TLS_FTPHandler.tls_control_required = True\n"
                 "TLS_FTPHandler.tls_data_required = True\n"
                 "TLS_FTPHandler.dtp_handler = DataHandler\n"
                 "TLS_FTPHandler.authorizer = users\n"
                 "FTPServer(('127.0.0.1', int(port)), TLS_FTPHandler).serve_forever()\n");
        Process.Start({"/usr/bin/python3", Folder + "/ftps.py", std::to_string(Port), Root, User, Password,
                       CertFile, KeyFile},
                      Folder + "/ftp.log");
    }
    Require(WaitForPort(Port), "the FTP server did not start: " + ReadAll(Folder + "/ftp.log"));
}

TWebServer::TWebServer(const std::string &Folder, const std::string &DavRoot, const std::string &User,
                       const std::string &Password) {
    const std::string F = "'" + Folder + "'";
    Require(
        Shell("cd " + F +
              " && for ca in ca other; do openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 "
              "-nodes -keyout $ca.key -out $ca.pem -days 2 -subj /CN=zel-test-$ca >/dev/null 2>&1 || exit 1; "
              "done"
              " && openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key "
              "-out server.csr -subj /CN=127.0.0.1 >/dev/null 2>&1"
              " && printf 'subjectAltName=IP:127.0.0.1\\n' > ext"
              " && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem "
              "-days 2 -extfile ext >/dev/null 2>&1"
              " && printf '" +
              User + ":%s\\n' \"$(openssl passwd -apr1 '" + Password + "')\" > htpasswd") == 0,
        "cannot make the certificates");
    CAFile = Folder + "/ca.pem";
    OtherCAFile = Folder + "/other.pem";
    CertFile = Folder + "/server.pem";
    KeyFile = Folder + "/server.key";
    fs::create_directories(Folder + "/links/redirect");
    WriteAll(Folder + "/links/ok.txt", "ok");
    TlsPort = FreePort();
    PlainPort = FreePort();
    WriteAll(
        Folder + "/nginx.conf",
        "load_module /usr/lib/nginx/modules/ngx_http_dav_ext_module.so;\n"
        "daemon off; master_process off; user root; worker_processes 1;\n"
        "error_log " +
            Folder + "/error.log; pid " + Folder +
            "/nginx.pid;\n"
            "events { worker_connections 1024; }\n"
            "http {\n"
            "  access_log off; client_body_temp_path " +
            Folder + "/body; proxy_temp_path " + Folder +
            "/proxy;\n"
            "  fastcgi_temp_path " +
            Folder + "/fcgi; uwsgi_temp_path " + Folder + "/uwsgi; scgi_temp_path " + Folder +
            "/scgi;\n"
            "  keepalive_requests 100000; client_max_body_size 0;\n"
            "  server {\n"
            "    listen 127.0.0.1:" +
            std::to_string(TlsPort) +
            " ssl;\n"
            "    ssl_certificate " +
            Folder + "/server.pem; ssl_certificate_key " + Folder +
            "/server.key;\n"
            "    location /dav/ {\n"
            "      alias " +
            DavRoot +
            "/;\n"
            "      dav_methods PUT DELETE MKCOL COPY MOVE; dav_ext_methods PROPFIND OPTIONS;\n"
            "      create_full_put_path off; dav_access user:rw group:r all:r;\n"
            "      auth_basic zel; auth_basic_user_file " +
            Folder +
            "/htpasswd;\n"
            "    }\n"
            "  }\n"
            "  server {\n"
            "    listen 127.0.0.1:" +
            std::to_string(PlainPort) +
            ";\n"
            "    root " +
            Folder +
            "/links;\n"
            "    location = /r1 { return 302 /r2; }\n"
            "    location = /r2 { return 301 /ok.txt; }\n"
            "    location = /loop { return 302 /loop; }\n"
            "    location = /nohead { if ($request_method = HEAD) { return 405; } try_files /ok.txt =404; }\n"
            "  }\n"
            "}\n");
    Process.Start(
        {"/usr/sbin/nginx", "-e", Folder + "/error.log", "-p", Folder, "-c", Folder + "/nginx.conf"},
        Folder + "/nginx.log");
    Require(WaitForPort(TlsPort) && WaitForPort(PlainPort),
            "nginx did not start: " + ReadAll(Folder + "/error.log") + ReadAll(Folder + "/nginx.log"));
}
