#!/usr/bin/env python3
"""Writes a recorder channel table ("recinfo.bin", 16 records of 1,580 bytes) for manual runs.

Every record gets the recorder's defaults; each --channel sets one of them:

    tools/make_recinfo.py recinfo.bin --channel 1,127.0.0.1,8080,/tmp/demo/chl01.dbt,Camera 1

The fields are: channel number 1-16, host, port, recording file, and an optional NET name.
--size-mb sets the size limit of every configured channel's recording file (Max size). The
recorder raises a Max size below 235 MB (two chunks of 600 frames of the largest size) to 235 MB
and logs "Max size raised to 235 MB." at the channel's start; 0 records nothing.
"""
import argparse
import os
import struct
import sys

TEXT = 260
CHANNELS = 16


def text(value):
    data = value.encode("latin-1")
    if len(data) >= TEXT:
        sys.exit("text too long: %r" % value)
    return data + b"\0" * (TEXT - len(data))


def record(index, name="", host="", port="80", user="root", password="kiwi", path=None, size_mb=1024):
    path = path if path is not None else "c:\\chl%02d.dbt" % (index + 1)
    data = struct.pack("<I", index) + text(name) + text(host) + text(port) + text(user) + \
        text(password) + text(path) + struct.pack("<IIII", size_mb, 0, 1, 0)
    assert len(data) == 1580
    return data


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("output")
    parser.add_argument("--channel", action="append", default=[],
                        help="number,host,port,recording file[,name]")
    parser.add_argument("--size-mb", type=int, default=1024,
                        help="Max size in MB (below 235 the recorder raises it; 0 records nothing)")
    parser.add_argument("--password", default="kiwi")
    options = parser.parse_args()
    records = [record(i, password=options.password) for i in range(CHANNELS)]
    for spec in options.channel:
        fields = spec.split(",", 4)
        if len(fields) < 4 or not fields[0].isdigit() or not 1 <= int(fields[0]) <= CHANNELS:
            sys.exit("bad --channel %r" % spec)
        index = int(fields[0]) - 1
        name = fields[4] if len(fields) > 4 else ""
        records[index] = record(index, name=name, host=fields[1], port=fields[2], path=fields[3],
                                password=options.password, size_mb=options.size_mb)
    # The table holds passwords: readable by its owner only.
    fd = os.open(options.output, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    with os.fdopen(fd, "wb") as out:
        out.write(b"".join(records))


if __name__ == "__main__":
    main()
