#!/usr/bin/python3
"""A throwaway SMTP submission server for the tests: STARTTLS required, one login, every message
saved as N.eml in a folder and every connection noted in its connections.log. Prints its port on
stdout once it listens; stops when stdin closes."""
import argparse, os, socket, ssl, sys
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult


class Saver:
    """Refuses a sender or a recipient whose mailbox is "recusado" (recusado@...), as a real server
    refuses an unknown or forbidden address."""
    def __init__(self, folder):
        self.folder, self.count = folder, 0

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        if address.lower().startswith("recusado@"):
            return "553 5.7.1 <%s>: Sender address rejected: not owned by user" % address
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("recusado@"):
            return "550 5.1.1 <%s>: Recipient address rejected: User unknown in virtual mailbox table" % address
        envelope.rcpt_tos.append(address)
        envelope.rcpt_options.extend(rcpt_options)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        path = os.path.join(self.folder, "%d.eml" % self.count)
        with open(path + ".part", "wb") as f:
            f.write(b"X-Envelope-From: " + envelope.mail_from.encode() + b"\r\n")
            f.write(b"X-Envelope-To: " + ",".join(envelope.rcpt_tos).encode() + b"\r\n")
            f.write(b"X-Helo: " + (session.host_name or "").encode() + b"\r\n")
            data = envelope.original_content or envelope.content
            f.write(data if isinstance(data, bytes) else data.encode())
        os.rename(path + ".part", path)
        return "250 OK"


class CountingController(Controller):
    """Notes every connection in the folder's connections.log, also one that never sends a message.
    The connection start() opens to check itself is not counted."""
    counting = False

    def factory(self):
        if self.counting:
            with open(os.path.join(self.handler.folder, "connections.log"), "a") as f:
                f.write("connection\n")
        return super().factory()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--cert"), p.add_argument("--key"), p.add_argument("--dir")
    p.add_argument("--user"), p.add_argument("--password")
    a = p.parse_args()
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(a.cert, a.key)

    def check(server, session, envelope, mechanism, data):
        ok = data.login.decode() == a.user and data.password.decode() == a.password
        return AuthResult(success=ok, handled=False)

    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
    controller = CountingController(Saver(a.dir), hostname="127.0.0.1", port=port, tls_context=context,
                                    require_starttls=True, authenticator=check, auth_required=True,
                                    auth_require_tls=True)
    controller.start()
    controller.counting = True
    print(port, flush=True)
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()
