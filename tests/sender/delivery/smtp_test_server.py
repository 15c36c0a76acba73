"""SMTP server for the delivery tests, on 127.0.0.1 and a port the system
chooses. Prints "PORT n" once it listens; every message received is kept as
NNNN.eml with its envelope in NNNN.env (MAIL FROM, then each RCPT TO).

  certs DIR                      writes a test CA and server certificates
  serve --out DIR [--starttls CERT KEY] [--implicit CERT KEY]
        [--auth USER PASS] [--no-login] [--refuse ADDRESS] [--discard]
  --discard keeps nothing (for the benchmark): messages are only accepted.
"""
import argparse
import asyncio
import datetime
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def make_certs(folder):
    from cryptography import x509
    from cryptography.hazmat.primitives import hashes, serialization
    from cryptography.hazmat.primitives.asymmetric import ec
    from cryptography.x509.oid import NameOID
    import ipaddress

    now = datetime.datetime.utcnow()

    def write(name, key, cert):
        with open(os.path.join(folder, name + ".key"), "wb") as f:
            f.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                      serialization.NoEncryption()))
        with open(os.path.join(folder, name + ".crt"), "wb") as f:
            f.write(cert.public_bytes(serialization.Encoding.PEM))

    def build(subject, issuer, key, issuer_key, extensions):
        builder = (x509.CertificateBuilder().subject_name(subject).issuer_name(issuer)
                   .public_key(key.public_key()).serial_number(x509.random_serial_number())
                   .not_valid_before(now - datetime.timedelta(hours=1))
                   .not_valid_after(now + datetime.timedelta(days=2)))
        for extension, critical in extensions:
            builder = builder.add_extension(extension, critical=critical)
        return builder.sign(issuer_key, hashes.SHA256())

    def ca(name):
        key = ec.generate_private_key(ec.SECP256R1())
        subject = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, name)])
        cert = build(subject, subject, key, key, [(x509.BasicConstraints(ca=True, path_length=None), True)])
        return key, cert

    def server(name, sans, ca_key, ca_cert):
        key = ec.generate_private_key(ec.SECP256R1())
        subject = x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, name)])
        cert = build(subject, ca_cert.subject, key, ca_key,
                     [(x509.SubjectAlternativeName(sans), False),
                      (x509.BasicConstraints(ca=False, path_length=None), True)])
        return key, cert

    ca_key, ca_cert = ca("Korvessa test CA")
    write("ca", ca_key, ca_cert)
    other_key, other_cert = ca("Korvessa other CA")
    write("other-ca", other_key, other_cert)
    local = [x509.DNSName("localhost"), x509.IPAddress(ipaddress.ip_address("127.0.0.1"))]
    write("server", *server("localhost", local, ca_key, ca_cert))
    write("elsewhere", *server("elsewhere.example", [x509.DNSName("elsewhere.example")], ca_key, ca_cert))


class Keeper:
    def __init__(self, folder, refused, discard):
        self.folder = folder
        self.discard = discard
        self.refused = refused
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.refused:
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        if self.discard:
            return "250 Message accepted"
        base = os.path.join(self.folder, "%04d" % self.count)
        with open(base + ".eml.part", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".env", "w") as f:
            f.write("\n".join([envelope.mail_from] + envelope.rcpt_tos) + "\n")
        os.rename(base + ".eml.part", base + ".eml")
        return "250 Message accepted"


def tls_context(cert, key):
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    return context


async def serve(args):
    keeper = Keeper(args.out, {a.lower() for a in args.refuse}, args.discard)
    options = {"hostname": "localhost", "auth_require_tls": False, "decode_data": False}
    if args.starttls:
        options["tls_context"] = tls_context(*args.starttls)
    if args.auth:
        user, password = args.auth[0].encode(), args.auth[1].encode()

        def check(server, session, envelope, mechanism, data):
            ok = isinstance(data, LoginPassword) and data.login == user and data.password == password
            return AuthResult(success=ok, handled=False, auth_data=data)

        options["authenticator"] = check
        if args.no_login:
            options["auth_exclude_mechanism"] = ["LOGIN"]
    implicit = tls_context(*args.implicit) if args.implicit else None
    loop = asyncio.get_running_loop()
    listener = await loop.create_server(lambda: SMTP(keeper, **options), host="127.0.0.1", port=0, ssl=implicit)
    print("PORT %d" % listener.sockets[0].getsockname()[1], flush=True)
    # Ends when the test closes standard input (or ends this process).
    await loop.run_in_executor(None, sys.stdin.read)
    listener.close()


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="command", required=True)
    certs = sub.add_parser("certs")
    certs.add_argument("folder")
    run = sub.add_parser("serve")
    run.add_argument("--out", required=True)
    run.add_argument("--starttls", nargs=2)
    run.add_argument("--implicit", nargs=2)
    run.add_argument("--auth", nargs=2)
    run.add_argument("--no-login", action="store_true")
    run.add_argument("--refuse", action="append", default=[])
    run.add_argument("--discard", action="store_true")
    args = parser.parse_args()
    if args.command == "certs":
        make_certs(args.folder)
    else:
        asyncio.run(serve(args))


if __name__ == "__main__":
    main()
