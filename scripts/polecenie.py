#!/usr/bin/env python3
"""Sends one signed remote command to a running station and prints its replies.

    python3 scripts/polecenie.py HOST '{"typ":"stan"}' [--port 10500] [--czekaj 3]

The command is signed as every UDP message of the system is: the UTF-8 JSON text followed
by the lowercase MD5 of the text and the shared constant, read from src/remote/podpis.h.
Each reply is printed with its verification; replies are collected until none comes for
the given number of seconds.
"""
import argparse
import hashlib
import pathlib
import re
import socket
import sys


def stala():
    naglowek = pathlib.Path(__file__).resolve().parent.parent / "src" / "remote" / "podpis.h"
    m = re.search(r'kStalaPodpisu\[\]\s*=\s*"([A-Za-z]{6})"', naglowek.read_text(encoding="utf-8"))
    if not m:
        sys.exit(f"no signing constant in {naglowek}")
    return m.group(1).encode("ascii")


def podpisz(tekst, k):
    tresc = tekst.encode("utf-8")
    return tresc + hashlib.md5(tresc + k).hexdigest().encode("ascii")


def sprawdz(dane, k):
    tekst = dane.decode("utf-8", errors="replace")
    koniec = tekst.rfind("}")
    tresc, podpis = (tekst[: koniec + 1], tekst[koniec + 1 :]) if koniec >= 0 else ("", tekst)
    return tresc, hashlib.md5(tresc.encode("utf-8") + k).hexdigest() == podpis


def main():
    p = argparse.ArgumentParser(description="Send a signed remote command to a station.")
    p.add_argument("host")
    p.add_argument("polecenie", help='JSON text, e.g. {"typ":"ident"}')
    p.add_argument("--port", type=int, default=10500)
    p.add_argument("--czekaj", type=float, default=3.0, help="seconds of silence that end the wait")
    a = p.parse_args()
    k = stala()
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.sendto(podpisz(a.polecenie, k), (a.host, a.port))
        s.settimeout(a.czekaj)
        odpowiedzi = 0
        while True:
            try:
                dane, nadawca = s.recvfrom(65535)
            except socket.timeout:
                break
            tresc, dobry = sprawdz(dane, k)
            odpowiedzi += 1
            print(f"{nadawca[0]}:{nadawca[1]} {'signed' if dobry else 'BAD SIGNATURE'} {tresc}")
    if not odpowiedzi:
        print("no reply", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
