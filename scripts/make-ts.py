#!/usr/bin/env python3
"""Writes a Qt .ts file from a small table: `make-ts.py OUT.ts` reads lines "Context|English|Bulgarian" on stdin."""
import sys
from xml.sax.saxutils import escape

contexts = {}
for line in sys.stdin:
    line = line.rstrip("\n")
    if not line.strip() or line.startswith("#"):
        continue
    ctx, src, tr = line.split("|", 2)
    contexts.setdefault(ctx, []).append((src.replace("\\n", "\n"), tr.replace("\\n", "\n")))

with open(sys.argv[1], "w", encoding="utf-8") as out:
    out.write('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n<TS version="2.1" language="bg_BG">\n')
    for ctx, messages in contexts.items():
        out.write("<context>\n    <name>%s</name>\n" % escape(ctx))
        for src, tr in messages:
            out.write("    <message>\n        <source>%s</source>\n        <translation>%s</translation>\n    </message>\n"
                      % (escape(src), escape(tr)))
        out.write("</context>\n")
    out.write("</TS>\n")
