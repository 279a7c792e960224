"""FTP server for the tests: users with write access, rooted at the shop web
folder, listening on loopback only. The second user, when given, starts its
sessions in a folder of its own below the root (PWD answers "/<folder>"), as
hosting accounts often do, so "/x" and "x" name different folders for it. Active mode (the client's default) and
passive mode both work. One thread per connection: with many clients at once
(tests run side by side), the single-loop server lets active-mode data
connections time out.

A test may start a server of its own (--port 0: the port the system gives is
printed as "puerto N" once the server listens) for an account with fewer
rights, as hosting companies hand them out: --renombrado sin-reemplazar
refuses to rename onto an existing name, --renombrado nada refuses every
rename, --escritura nada refuses to store any file."""
import argparse
import errno
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import ThreadedFTPServer


class CarpetasSinChdir(AbstractedFS):
    """CWD without moving the process: the stock one enters the folder to test
    it, and with one thread per connection a folder another test has just
    removed would leave the whole server without a current directory."""

    def chdir(self, path):
        if not os.path.exists(path):
            raise OSError(errno.ENOENT, os.strerror(errno.ENOENT))
        if not os.path.isdir(path):
            raise OSError(errno.ENOTDIR, os.strerror(errno.ENOTDIR))
        if not os.access(path, os.X_OK):
            raise OSError(errno.EACCES, os.strerror(errno.EACCES))
        self.cwd = self.fs2ftp(path)


class Manejador(FTPHandler):
    carpetas_iniciales = {}  # user -> folder below the root its session starts in

    def on_login(self, username):
        carpeta = self.carpetas_iniciales.get(username)
        if carpeta:
            self.fs.cwd = "/" + carpeta


class ManejadorRestringido(Manejador):
    """The refusals of --renombrado and --escritura, each in the words such
    servers use."""
    renombra_sobre_existente = True
    guarda = True

    def ftp_RNTO(self, path):
        if not self.renombra_sobre_existente and self._rnfr and self.fs.lexists(path):
            self._rnfr = None
            self.respond("553 Rename failed: the destination file exists.")
            return None
        return super().ftp_RNTO(path)

    def ftp_STOR(self, file, mode="w"):
        if not self.guarda:
            self.respond("553 Could not create file.")
            return None
        return super().ftp_STOR(file, mode)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, required=True,
                   help="0: a free port the system hands out (see --port-file)")
    p.add_argument("--port-file",
                   help="file the port taken is written to once the server listens")
    p.add_argument("--root", required=True)
    p.add_argument("--user", required=True)
    p.add_argument("--password-file", required=True,
                   help="file holding the password, so it never shows in ps")
    p.add_argument("--user2")
    p.add_argument("--password2-file")
    p.add_argument("--home2", help="folder below the root where --user2 logs in")
    p.add_argument("--log")
    p.add_argument("--renombrado", choices=["todo", "sin-reemplazar", "nada"], default="todo")
    p.add_argument("--escritura", choices=["todo", "nada"], default="todo")
    a = p.parse_args()

    with open(a.password_file, encoding="utf-8") as f:
        password = f.read().strip()

    logging.basicConfig(filename=a.log, level=logging.INFO,
                        format="%(asctime)s %(message)s")
    auth = DummyAuthorizer()
    # e l r a d f m w M T: every right a client that uploads, renames and
    # deletes files and folders needs.
    auth.add_user(a.user, password, a.root,
                  perm="elradfmwMT" if a.renombrado != "nada" else "elradmwMT")
    handler = Manejador
    if a.renombrado != "todo" or a.escritura != "todo":
        handler = ManejadorRestringido
        handler.renombra_sobre_existente = a.renombrado == "todo"
        handler.guarda = a.escritura == "todo"
    if a.user2:
        with open(a.password2_file, encoding="utf-8") as f:
            auth.add_user(a.user2, f.read().strip(), a.root, perm="elradfmwMT")
        os.makedirs(os.path.join(a.root, a.home2), exist_ok=True)
        handler.carpetas_iniciales = {a.user2: a.home2}
    handler.authorizer = auth
    handler.abstracted_fs = CarpetasSinChdir
    handler.banner = "test ftp ready"
    handler.passive_ports = None
    # The library's debug trace describes a data channel by asking its file
    # whether sendfile() applies; once a reset connection has closed that
    # file, the question raises, the close it was tracing fails and is tried
    # again, for ever: one thread spinning and a log growing by gigabytes.
    # Without sendfile() the question is never asked.
    handler.use_sendfile = False
    handler.permit_foreign_addresses = False
    server = ThreadedFTPServer(("127.0.0.1", a.port), handler)
    server.max_cons = 64
    if a.port_file:
        # Written whole under another name first: a reader never sees half.
        with open(a.port_file + ".tmp", "w", encoding="utf-8") as f:
            f.write("%d\n" % server.address[1])
        os.replace(a.port_file + ".tmp", a.port_file)
    print("puerto", server.address[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    sys.exit(main())
