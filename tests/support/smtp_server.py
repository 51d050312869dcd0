#!/usr/bin/python3
"""A local SMTP server for the mail tests.

Listens on 127.0.0.1 on a free port and prints "PORT <n>" once it accepts connections. Modes:
  starttls  offers STARTTLS and requires it; AUTH only after TLS
  implicit  TLS from the first byte (the port of implicit TLS)
  plain     offers no STARTTLS at all
Each message goes into --out as <n>.eml (the bytes received) and <n>.rcpt (one recipient a line).
Every AUTH command, refused or not, is appended to --out/auth.log with whether TLS was on.
"""
import argparse
import asyncio
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", choices=["starttls", "implicit", "plain"], default="starttls")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    def log_line(name, text):
        with open(os.path.join(args.out, name), "a", encoding="utf-8") as f:
            f.write(text + "\n")

    class Handler:
        count = 0

        async def handle_DATA(self, server, session, envelope):
            Handler.count += 1
            stem = os.path.join(args.out, str(Handler.count))
            with open(stem + ".eml.part", "wb") as f:
                f.write(envelope.original_content or envelope.content)
            with open(stem + ".rcpt", "w", encoding="utf-8") as f:
                f.write("\n".join(envelope.rcpt_tos) + "\n")
            # Complete files only: the test reads a message once its name appears.
            os.replace(stem + ".eml.part", stem + ".eml")
            return "250 OK"

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login == args.user.encode()
              and auth_data.password == args.password.encode())
        # Not handled: the server answers the refusal itself.
        return AuthResult(success=ok, handled=False)

    class LoggingSMTP(SMTP):
        async def smtp_AUTH(self, arg):
            mechanism = arg.split()[0] if arg else ""
            log_line("auth.log", f"AUTH {mechanism} tls={self._tls_protocol is not None}")
            return await super().smtp_AUTH(arg)

        smtp_AUTH.__smtp_syntax__ = SMTP.smtp_AUTH.__smtp_syntax__

    context = None
    if args.mode != "plain":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    def factory():
        return LoggingSMTP(
            Handler(),
            tls_context=context if args.mode == "starttls" else None,
            require_starttls=args.mode == "starttls",
            authenticator=authenticator,
            # Over implicit TLS the server does not know the link is encrypted.
            auth_require_tls=args.mode != "implicit",
            hostname="localhost",
        )

    async def serve():
        loop = asyncio.get_running_loop()
        server = await loop.create_server(
            factory, "127.0.0.1", 0, ssl=context if args.mode == "implicit" else None)
        print("PORT", server.sockets[0].getsockname()[1], flush=True)
        async with server:
            await server.serve_forever()

    try:
        asyncio.run(serve())
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
