"""A pyftpdlib server on loopback for the integration tests.

Usage: pyftpd_server.py ROOT USER PASSWORD
Serves ROOT to USER (full rights) on 127.0.0.1, on a port the system chooses,
and prints that port on the first line of standard output.

ASCII transfers are passed through unchanged: the tests compare the client's
copy byte for byte with its source in every transfer type, and the client
itself converts nothing.
"""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FileProducer, FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    root, user, password = sys.argv[1:4]
    DTPHandler._posix_ascii_data_wrapper = lambda self, chunk: chunk
    FileProducer._posix_ascii_data_wrapper = lambda self, chunk: chunk

    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.banner = "pyftpdlib test server ready."
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
