"""A pyftpdlib server on loopback for the integration tests.

Usage: pyftpd_server.py [--address=ADDR] [--idle-timeout=SECONDS] ROOT USER PASSWORD [CERTFILE explicit|implicit [MAXRATE [FIREWALL]]]
Serves ROOT to USER (full rights) on 127.0.0.1 (or ADDR, e.g. ::1), on a port the system chooses,
and prints that port on the first line of standard output. With CERTFILE (a
PEM file holding the certificate and its key) the server requires TLS on the
control and the data connections: after AUTH TLS (explicit) or from the first
byte (implicit). MAXRATE (bytes per second) slows the data connections down.

--idle-timeout ends a session that sends no command for that long (the
library's default is 300 seconds).

Names are UTF-8 on the wire, as the server's FEAT says; a host name that is not
UTF-8 goes out with its own bytes, and such bytes in a command name that very
file (surrogate escapes both ways, not the library's default replacement).

ASCII transfers are passed through unchanged: the tests compare the client's
copy byte for byte with its source in every transfer type, and the client
itself converts nothing.

FIREWALL ("user:DEST" or "site:DEST") makes the server act as a firewall in
front of itself: "user" wants "USER DEST" before the user's own USER and PASS;
"site" wants a logon as user "fw" (password "fw-pass") and "SITE DEST" first.
Commands out of that order get a 530.

Two environment variables help the resume tests. CORVANE_PYFTPD_CUT=N makes
the first file transfer (RETR, STOR or APPE) stop after N bytes: the server
closes the data connection and answers 426, keeping what a STOR wrote so far.
CORVANE_PYFTPD_STATS=PATH appends one line per file transfer to PATH:
"<command> <bytes sent> <bytes received>".
"""
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FileProducer, FTPHandler
from pyftpdlib.servers import FTPServer


def tls_handler(certfile, mode, max_rate):
    import time

    from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

    class SlowDTP(TLS_DTPHandler):
        def send(self, data):
            time.sleep(len(data) / max_rate)
            return super().send(data)

    class Explicit(TLS_FTPHandler):
        tls_control_required = True
        tls_data_required = True
        if max_rate:
            dtp_handler = SlowDTP

    Explicit.certfile = certfile
    if mode != "implicit":
        return Explicit

    class Implicit(Explicit):
        # TLS before the greeting: the banner follows the handshake.
        def handle(self):
            self.secure_connection(self.ssl_context)

        def handle_ssl_established(self):
            Explicit.handle(self)

    return Implicit


def firewall_handler(base, spec):
    method, destination = spec.split(":", 1)

    class Firewall(base):
        reached = False

        def pre_process_command(self, line, cmd, arg):
            if method == "site" and cmd == "SITE" and not self.reached:
                if self.authenticated and self.username == "fw" and line[5:] == destination:
                    self.reached = True
                    self.respond("200 Connected to " + destination + ".")
                else:
                    self.respond("530 Log on to the firewall first.")
                return
            super().pre_process_command(line, cmd, arg)

        def ftp_USER(self, line):
            if not self.reached and method == "user":
                if line != destination:
                    self.respond("530 Unknown destination.")
                    return
                self.reached = True
                self.respond("331 Connected to " + destination + ", send your user name.")
                return
            if not self.reached and method == "site" and line != "fw":
                self.respond("530 Log on to the firewall first.")
                return
            super().ftp_USER(line)

        def ftp_PASS(self, line):
            if not self.reached and method == "user":
                self.respond("530 Send the destination first.")
                return
            super().ftp_PASS(line)

    return Firewall


def counting_handler(base, cut, stats):
    """The resume tests' server: a first transfer cut after `cut` bytes, and
    the bytes of each file transfer written to `stats`."""

    class CutDTP(base.dtp_handler):
        cut_done = False

        def _cutting(self):
            return cut > 0 and not CutDTP.cut_done and self.file_obj is not None

        def _cut(self):
            CutDTP.cut_done = True
            self._resp = ("426 Connection closed by the test; transfer aborted.", lambda *a: None)
            self.close()

        def send(self, data):
            if self._cutting():
                room = cut - self.tot_bytes_sent
                if room <= 0:
                    self._cut()
                    return 0
                data = data[:room]
            result = super().send(data)
            if self._cutting() and self.tot_bytes_sent >= cut:
                self._cut()
            return result

        def handle_read(self):
            super().handle_read()
            if self._cutting() and self.receive and self.tot_bytes_received >= cut:
                self._cut()

        handle_read_event = handle_read

        def close(self):
            if self.file_obj is not None and not self._closed and stats:
                with open(stats, "a") as out:
                    out.write("%s %d %d\n" % (self.cmd_channel._last_transfer,
                                              self.tot_bytes_sent, self.tot_bytes_received))
            super().close()

    class Counting(base):
        dtp_handler = CutDTP
        use_sendfile = False
        _last_transfer = ""

        def pre_process_command(self, line, cmd, arg):
            if cmd in ("RETR", "STOR", "APPE"):
                self._last_transfer = cmd
            super().pre_process_command(line, cmd, arg)

    return Counting


def main():
    address = "127.0.0.1"
    idle_timeout = None
    while len(sys.argv) > 1 and sys.argv[1].startswith("--"):
        option = sys.argv.pop(1)
        if option.startswith("--address="):
            address = option[len("--address="):]
        elif option.startswith("--idle-timeout="):
            idle_timeout = int(option[len("--idle-timeout="):])
        else:
            sys.exit("unknown option " + option)
    root, user, password = sys.argv[1:4]
    DTPHandler._posix_ascii_data_wrapper = lambda self, chunk: chunk
    FileProducer._posix_ascii_data_wrapper = lambda self, chunk: chunk

    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    handler = FTPHandler
    if len(sys.argv) > 5:
        handler = tls_handler(sys.argv[4], sys.argv[5],
                              int(sys.argv[6]) if len(sys.argv) > 6 else 0)
    if len(sys.argv) > 7:
        authorizer.add_user("fw", "fw-pass", root, perm="el")
        handler = firewall_handler(handler, sys.argv[7])
    cut = int(os.environ.get("CORVANE_PYFTPD_CUT", "0"))
    stats = os.environ.get("CORVANE_PYFTPD_STATS", "")
    if cut or stats:
        handler = counting_handler(handler, cut, stats)
    handler.authorizer = authorizer
    handler.unicode_errors = "surrogateescape"
    if idle_timeout is not None:
        handler.timeout = idle_timeout
    handler.banner = "pyftpdlib test server ready."
    server = FTPServer((address, 0), handler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
