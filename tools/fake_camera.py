#!/usr/bin/env python3
"""A fake video server for manual runs and benchmarks of the recorder.

Serves "/getimage" on 127.0.0.1 as multipart/x-mixed-replace;boundary=--myboundary with a
"Stamp:" line before every JPEG part, checks Basic authorization, and can serve several
channels on consecutive ports. It can misbehave on request. Python standard library only;
the pictures are flat grey baseline JPEGs made here, padded with a comment to the chosen size.

    tools/fake_camera.py --port 8080 --channels 16 --rate 25 --size 60000

Every picture carries "channel NN picture NNNNNNNNNN" at the start of its comment, so a
recording can be checked picture by picture against --log, which gets one line per picture
sent: "channel counter length". --port 0 lets the system pick a port per channel; the first
line printed names the ports.
"""
import argparse
import base64
import socketserver
import struct
import sys
import threading
import time

BOUNDARY = b"--myboundary"
CONTENT_TYPE = b"multipart/x-mixed-replace;boundary=--myboundary"
MODES = ("normal", "single", "drop", "trickle", "garbage", "huge-headers", "three-dashes")


def segment(marker, payload):
    return b"\xff" + bytes([marker]) + struct.pack(">H", len(payload) + 2) + payload


def grey_jpeg(width, height, size):
    """A baseline greyscale JPEG of one flat level: every block is DC difference 0 and EOB."""
    dqt = segment(0xDB, b"\x00" + bytes([1] * 64))
    sof = segment(0xC0, struct.pack(">BHHB", 8, height, width, 1) + b"\x01\x11\x00")
    # One code of length 1 in each table: DC category 0 and AC end-of-block, both "0".
    dht = segment(0xC4, b"\x00" + bytes([1] + [0] * 15) + b"\x00" +
                  b"\x10" + bytes([1] + [0] * 15) + b"\x00")
    sos = segment(0xDA, b"\x01\x01\x00\x00\x3f\x00")
    blocks = ((width + 7) // 8) * ((height + 7) // 8)
    # Every DC difference is 0, so every block stays mid grey. Two zero bits per block, padded
    # with ones.
    bits = 2 * blocks
    data = bytearray(b"\x00" * (bits // 8))
    if bits % 8:
        data.append(0xFF >> (bits % 8))
    body = bytes(data)
    return padded(b"\xff\xd8" + dqt + sof + dht, sos + body + b"\xff\xd9", size)


# The standard luminance DC table: code lengths of categories 0-11.
DC_BITS = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]
DIGITS = ["111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
          "111100111001111", "111100111101111", "111001001001001", "111101111101111", "111101111001111"]


def dc_codes():
    """Canonical codes (value, length) of the DC categories."""
    codes, code, category = [], 0, 0
    for length, count in enumerate(DC_BITS, start=1):
        for _ in range(count):
            codes.append((code, length))
            code += 1
            category += 1
        code <<= 1
    return codes


def blocks_jpeg(levels, width, height, size):
    """A baseline greyscale JPEG whose 8 x 8 blocks are flat at the given levels (0-255), one per
    block in raster order: only DC coefficients, every block ends at once."""
    dqt = segment(0xDB, b"\x00" + bytes([1] * 64))
    sof = segment(0xC0, struct.pack(">BHHB", 8, height, width, 1) + b"\x01\x11\x00")
    dht = segment(0xC4, b"\x00" + bytes(DC_BITS) + bytes(range(12)) +
                  b"\x10" + bytes([1] + [0] * 15) + b"\x00")
    sos = segment(0xDA, b"\x01\x01\x00\x00\x3f\x00")
    codes = dc_codes()
    bits, count, data, previous = 0, 0, bytearray(), 0
    for level in levels:
        diff = (level - 128) * 8 - previous
        previous += diff
        category = abs(diff).bit_length()
        code, length = codes[category]
        extra = diff if diff >= 0 else diff + (1 << category) - 1
        # The category's code, its extra bits, then end-of-block ("0").
        bits = (((bits << length | code) << category | extra) << 1)
        count += length + category + 1
        while count >= 8:
            count -= 8
            byte = (bits >> count) & 0xFF
            data.append(byte)
            if byte == 0xFF:
                data.append(0)
        bits &= (1 << count) - 1
    if count:
        byte = ((bits << (8 - count)) | (0xFF >> count)) & 0xFF
        data.append(byte)
        if byte == 0xFF:
            data.append(0)
    return padded(b"\xff\xd8" + dqt + sof + dht, sos + bytes(data) + b"\xff\xd9", size)


def pattern_jpegs(width, height, size, channel, frames):
    """A cycle of pictures for people to look at: the channel number in large digits on a
    gradient, and a bright bar that crosses the picture once per cycle."""
    columns, rows = (width + 7) // 8, (height + 7) // 8
    number = str(channel)
    pictures = []
    for frame in range(frames):
        bar = frame * columns // frames
        levels = []
        for row in range(rows):
            for column in range(columns):
                level = 40 + (row * 80 // rows) + (column * 60 // columns)
                digit, x = divmod(column - 2, 16)
                y = (row - 2) // 4
                if 0 <= digit < len(number) and 0 <= x < 12 and 0 <= y < 5 and \
                        DIGITS[int(number[digit])][y * 3 + x // 4] == "1":
                    level = 235
                if abs(column - bar) <= 1:
                    level = 250 if level < 200 else 20
                levels.append(level)
        pictures.append(blocks_jpeg(levels, width, height, size))
    return pictures


def padded(head, tail, size):
    """head + comment segments filling the picture up to size bytes + tail."""
    filler = max(0, size - len(head) - len(tail))
    comments = b""
    while filler > 4:
        chunk = min(filler - 4, 65533)
        comments += segment(0xFE, bytes((i % 64) + 32 for i in range(chunk)))
        filler -= chunk + 4
    return head + comments + tail


def stamp_line(counter, now=None):
    now = time.time() if now is None else now
    t = time.localtime(now)
    date = (t.tm_year << 16) | (t.tm_mon << 8) | t.tm_mday
    clock = (t.tm_hour << 16) | (t.tm_min << 8) | t.tm_sec
    hundredths = int((now % 1) * 100)
    return b"Stamp: %x %x %x %x\n\n" % (date, clock, hundredths, counter)


class CameraHandler(socketserver.BaseRequestHandler):
    def read_request(self):
        data = b""
        while b"\r\n\r\n" not in data and len(data) < 8192:
            chunk = self.request.recv(2048)
            if not chunk:
                return None
            data += chunk
        return data

    def authorised(self, request):
        expected = base64.b64encode(self.server.options.credentials).decode()
        for line in request.split(b"\r\n")[1:]:
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"authorization":
                return value.strip() == ("Basic " + expected).encode()
        return False

    def handle(self):
        try:
            self.serve_client()
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client went away: normal for a camera

    def serve_client(self):
        options = self.server.options
        request = self.read_request()
        if request is None:
            return
        if not request.startswith(b"GET /getimage"):
            self.request.sendall(b"HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\n")
            return
        if not self.authorised(request):
            self.request.sendall(b"HTTP/1.0 401 Unauthorized\r\nContent-Type: text/html\r\n\r\n")
            return
        picture = self.server.picture
        if options.mode == "single":
            self.request.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: image/jpeg\r\n\r\n" + picture)
            return
        header = b"HTTP/1.0 200 OK\r\n"
        if options.mode == "huge-headers":
            header += b"X-Padding: " + b"x" * 100000 + b"\r\n"
        self.send(header + b"Content-Type: " + CONTENT_TYPE + b"\r\n\r\n" + BOUNDARY + b"\r\n")
        dashes = b"---" if options.mode == "three-dashes" else b"--"
        period = 1.0 / options.rate
        next_time = time.monotonic()
        for counter in range(options.frames or sys.maxsize):
            pictures = self.server.pictures
            picture = tagged(pictures[counter % len(pictures)], self.server.channel, counter)
            part = b"Content-Type: image/jpeg\r\n" + stamp_line(counter) + picture
            part += b"\r\n" + dashes + b"myboundary\r\n"
            if options.mode == "garbage" and counter % 5 == 4:
                part = bytes((counter * 37 + i) % 256 for i in range(len(part)))
            if options.mode == "drop" and counter == 10:
                self.request.sendall(part[: len(part) // 2])
                return
            self.send(part)
            self.server.log_picture(counter, len(picture))
            next_time += period
            time.sleep(max(0.0, next_time - time.monotonic()))

    def send(self, data):
        if self.server.options.mode == "trickle":
            for i in range(0, len(data), 7):
                self.request.sendall(data[i:i + 7])
                time.sleep(0.001)
        else:
            self.request.sendall(data)


def tagged(picture, channel, counter):
    """The picture with its channel and counter written over the start of its first comment."""
    offset = picture_tag_offset(picture)
    tag = b"channel %02d picture %010d" % (channel, counter)
    if offset < 0 or offset + len(tag) > len(picture):
        return picture
    return picture[:offset] + tag + picture[offset + len(tag):]


def picture_tag_offset(picture):
    """Where the payload of the first comment segment starts, or -1 when there is none."""
    position = picture.find(b"\xff\xfe")
    if position < 0:
        return -1
    length = struct.unpack(">H", picture[position + 2:position + 4])[0]
    return position + 4 if length >= 2 + 32 else -1


class CameraServer(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True
    log_lock = threading.Lock()
    log_file = None

    def log_picture(self, counter, length):
        if self.log_file is None:
            return
        with self.log_lock:
            self.log_file.write("%d %d %d\n" % (self.channel, counter, length))
            self.log_file.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--port", type=int, default=8080, help="first port (channel 1)")
    parser.add_argument("--channels", type=int, default=1, help="number of channels, on consecutive ports")
    parser.add_argument("--rate", type=float, default=25.0, help="pictures per second")
    parser.add_argument("--size", type=int, default=60000, help="bytes per picture")
    parser.add_argument("--width", type=int, default=720)
    parser.add_argument("--height", type=int, default=576)
    parser.add_argument("--user", default="root")
    parser.add_argument("--password", default="kiwi")
    parser.add_argument("--frames", type=int, default=0, help="pictures per connection (0: endless)")
    parser.add_argument("--mode", choices=MODES, default="normal")
    parser.add_argument("--log", help="file that gets one line per picture sent")
    parser.add_argument("--pattern", action="store_true",
                        help="moving pictures with the channel number instead of flat grey")
    options = parser.parse_args()
    options.credentials = (options.user + ":" + options.password).encode("latin-1")
    picture = grey_jpeg(options.width, options.height, options.size)
    log_file = open(options.log, "a") if options.log else None
    servers = []
    for channel in range(options.channels):
        port = options.port + channel if options.port else 0
        server = CameraServer(("127.0.0.1", port), CameraHandler)
        server.options = options
        server.picture = picture
        server.pictures = pattern_jpegs(options.width, options.height, options.size, channel + 1,
                                        int(options.rate * 4) or 1) if options.pattern else [picture]
        server.channel = channel + 1
        server.log_file = log_file
        threading.Thread(target=server.serve_forever, daemon=True).start()
        servers.append(server)
    ports = [server.server_address[1] for server in servers]
    print("serving %d channel(s) on 127.0.0.1 ports %s" % (options.channels, " ".join(map(str, ports))),
          flush=True)
    try:
        while True:
            time.sleep(3600)
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
