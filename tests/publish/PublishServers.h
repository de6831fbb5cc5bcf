// Real servers for the publish tests, each started on 127.0.0.1 on a free port in a folder of its
// own and stopped with its object: OpenSSH's sshd (SFTP), pyftpdlib (FTP, FTPS) and nginx (WebDAV over
// TLS with a throwaway certificate authority, and plain HTTP paths for the link check).
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

// A child process, ended (SIGTERM, then SIGKILL) and reaped with this object.
class TChildProcess {
public:
    TChildProcess() = default;
    ~TChildProcess();
    TChildProcess(const TChildProcess &) = delete;
    TChildProcess &operator=(const TChildProcess &) = delete;
    // Starts the program (an absolute path) with Arguments, its output into LogFile.
    void Start(const std::vector<std::string> &Arguments, const std::string &LogFile);
    void Stop();
    // Ends the process and every process it started (sshd's sessions) at once, as a crash would.
    void Kill();
    bool Running() const { return FPid > 0; }

private:
    pid_t FPid = -1;
};

// A port on 127.0.0.1 that nothing listens on at the moment.
int FreePort();

// Waits up to 10 s until something accepts connections on 127.0.0.1:Port.
bool WaitForPort(int Port);

// Runs a shell command line; its exit status.
int Shell(const std::string &Command);

struct TSshServer {
    // Folder receives the host key, the configuration and the log; UserHome gets .ssh/id_ed25519,
    // whose public half the server accepts for root.
    TSshServer(const std::string &Folder, const std::string &UserHome);
    int Port = 0;
    std::string HostKeyLine; // "[127.0.0.1]:PORT ssh-ed25519 AAAA..." for a known_hosts file
    TChildProcess Process;
};

struct TFtpServer {
    // With CertFile and KeyFile the server requires TLS (AUTH TLS) on the control and data
    // connections.
    TFtpServer(const std::string &Folder, const std::string &Root, const std::string &User,
               const std::string &Password, const std::string &CertFile = "",
               const std::string &KeyFile = "");
    int Port = 0;
    TChildProcess Process;
};

struct TWebServer {
    // WebDAV under https://127.0.0.1:TlsPort/dav/ (files in DavRoot, basic auth User/Password) and
    // the link check's paths under http://127.0.0.1:PlainPort/.
    TWebServer(const std::string &Folder, const std::string &DavRoot, const std::string &User,
               const std::string &Password);
    int TlsPort = 0, PlainPort = 0;
    std::string CAFile;            // the certificate authority that signed the server's certificate
    std::string OtherCAFile;       // one that did not
    std::string CertFile, KeyFile; // the server's certificate (for 127.0.0.1) and key
    TChildProcess Process;
};
