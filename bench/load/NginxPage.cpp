/*
 * Runs an nginx on a loopback port out of a fresh temporary folder that holds the page, the
 * configuration, the logs and nginx's own scratch files. The constructor makes the folder, writes
 * the page, picks the port, writes the configuration that names that port, and only then starts
 * the process. The destructor goes the other way: first the process, then the folder.
 */
#include "NginxPage.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <system_error>

namespace zelmora::load {

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& file, const std::string& text)
{
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write file '" + file.string() + "'");
}

// Everything nginx writes stays in `root`; the page goes out with the type relaybrook gives it.
std::string Configuration(const fs::path& root, unsigned short port, int workers, int connections)
{
    const std::string folder = root.string();
    // Both limits hold for one worker, so each is set above the whole number of connections, in
    // case a single worker gets them all. With 1000 connections a worker may open 2024 files and
    // hold 1512 connections.
    return "daemon off;\nmaster_process on;\nworker_processes " + std::to_string(workers) +
           ";\nworker_rlimit_nofile " + std::to_string(connections + 1024) + ";\npid " + folder +
           "/nginx.pid;\nerror_log " + folder + "/error.log warn;\n"
           "events { worker_connections " + std::to_string(connections + 512) + "; }\n"
           "http {\n  access_log off;\n  keepalive_requests 1000000;\n  keepalive_timeout 120s;\n"
           "  types { }\n  default_type \"text/html; charset=utf-8\";\n"
           "  client_body_temp_path " + folder + "/temp;\n  proxy_temp_path " + folder + "/temp;\n"
           "  fastcgi_temp_path " + folder + "/temp;\n  uwsgi_temp_path " + folder + "/temp;\n"
           "  scgi_temp_path " + folder + "/temp;\n"
           "  server {\n    listen 127.0.0.1:" + std::to_string(port) + " backlog=65535;\n    root " + folder +
           "/www;\n  }\n}\n";
}

}  // namespace

std::optional<fs::path> NginxPage::Find()
{
    for (const char* candidate : {"/usr/sbin/nginx", "/usr/local/sbin/nginx", "/usr/bin/nginx"}) {
        // With an error code, a path that is absent or can't be examined just moves the search on
        // to the next candidate instead of throwing.
        std::error_code error;
        if (fs::is_regular_file(candidate, error))
            return fs::path(candidate);
    }
    return std::nullopt;
}

NginxPage::NginxPage(const fs::path& executable, const std::string& page, const std::string& cpus, int workers,
                     int connections)
{
    std::string pattern = (fs::temp_directory_path() / "zelmora-nginx-XXXXXX").string();
    // mkdtemp replaces the X's in `pattern` itself, so after the call the string holds the real
    // folder's name.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create folder '" + pattern + "'");
    root_ = pattern;
    try {
        // Workers run as an unprivileged user when nginx starts as root: they must read the page.
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
        fs::create_directories(root_ / "www");
        fs::create_directories(root_ / "temp");
        WriteFile(root_ / "www" / fs::path(kTarget).filename(), page);
        port_ = FreeLoopbackPort();
        WriteFile(root_ / "nginx.conf", Configuration(root_, port_, workers, connections));
        process_ = std::make_unique<ServerProcess>(
            std::vector<std::string>{executable.string(), "-p", root_.string(), "-c", (root_ / "nginx.conf").string(),
                                     "-e", (root_ / "error.log").string()},
            std::vector<std::pair<std::string, std::string>>{}, cpus, port_);
    } catch (...) {
        // The destructor doesn't run for an object whose constructor threw, so the folder has to
        // be removed here. Errors of the removal are dropped to let the first exception through.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
        throw;
    }
}

NginxPage::~NginxPage()
{
    // Left to the member's own destruction, the process would end only after this body, with its
    // folder already gone from under it.
    process_.reset();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

}  // namespace zelmora::load
