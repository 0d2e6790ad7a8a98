"""A pyftpdlib server whose data connections move at most RATE bytes a second.

Usage: slow_ftpd.py ROOT USER PASSWORD RATE
Prints the port it listens on (127.0.0.1) on the first line.
"""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    root, user, password, rate = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    dtp = ThrottledDTPHandler
    dtp.read_limit = rate
    dtp.write_limit = rate
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.dtp_handler = dtp
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
