// The game server's double as a program, to play the game against by hand:
//   brimvale-nakama-double --port 7350 --players 60 [--delay-ms 200] [--fail MODE[:ENDPOINT]]
// then start the game with --set NAKAMA_SERVER_IP=127.0.0.1 (and the port, if not 7350).
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "support/NakamaDouble.h"

namespace {

// Set by the signal handlers and polled by main's waiting loop. A handler may portably write a
// volatile sig_atomic_t, and volatile makes the loop read it afresh.
volatile std::sig_atomic_t stop = 0;

void Usage() {
    std::cerr << "usage: brimvale-nakama-double [--port P] [--players N] [--delay-ms D] [--prefix GP]\n"
                 "                              [--token-seconds S] [--fail MODE[:ENDPOINT]]\n"
                 "MODE: refuse stall slow expired unknown 500 garbage cut; ENDPOINT: authenticate refresh\n"
                 "write delete list users account (every request when left out)\n";
}

}  // namespace

int main(int argc, char** argv) {
    bv::test::NakamaDouble::Options options;
    int port = 7350;
    int players = 0;
    int delayMs = 0;
    std::string fail;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Each option needs a value, so a last argument standing alone ends in the usage text and
        // exit code 2, whatever its name.
        if (i + 1 >= argc) {
            Usage();
            return 2;
        }
        std::string value = argv[++i];
        if (arg == "--port")
            port = std::atoi(value.c_str());
        else if (arg == "--players")
            players = std::atoi(value.c_str());
        else if (arg == "--delay-ms")
            delayMs = std::atoi(value.c_str());
        else if (arg == "--prefix")
            options.prefix = value;
        else if (arg == "--token-seconds")
            options.tokenSeconds = std::atoi(value.c_str());
        else if (arg == "--fail")
            fail = value;
        else {
            Usage();
            return 2;
        }
    }
    // Port 0 passes because Start takes it as a request for a free port. Text without a leading
    // number becomes 0 in atoi, which --token-seconds rejects.
    if (port < 0 || port > 65535 || players < 0 || delayMs < 0 || options.tokenSeconds < 1) {
        Usage();
        return 2;
    }
    // Players, delay and faults are all set before Start, so the first request already meets them.
    bv::test::NakamaDouble server(options);
    server.SeedPlayers(players);
    server.SetDelay(std::chrono::milliseconds(delayMs));
    if (!fail.empty()) {
        // "500:list" gives mode "500" and endpoint "list"; without a colon, find returns npos and
        // substr keeps the whole text.
        std::string mode = fail.substr(0, fail.find(':'));
        std::optional<bv::test::DoubleFault> fault = bv::test::DoubleFaultFromName(mode);
        if (!fault) {
            Usage();
            return 2;
        }
        if (fail.find(':') == std::string::npos) {
            for (const char* e : {"authenticate", "refresh", "write", "delete", "list", "users", "account"})
                server.FailEndpoint(e, *fault);
        } else {
            server.FailEndpoint(fail.substr(fail.find(':') + 1), *fault);
        }
    }
    try {
        // Keeps the port actually bound, which differs from the requested one when that was 0, so
        // the line printed below is right.
        port = server.Start(port);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    // The handlers only set the flag; Stop runs on the main thread once the loop sees it, within
    // about 100 ms.
    std::signal(SIGINT, [](int) { stop = 1; });
    std::signal(SIGTERM, [](int) { stop = 1; });
    std::cout << "game server double on 127.0.0.1:" << port << " (" << players << " players)" << std::endl;
    while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    return 0;
}
