"""Packs the launcher's default-files archive (resource 269).

Writes systemset.ini with its fixed default text, draws uninstall.ico, wraps the
given MP3 stream in a RIFF WAVE container (format tag 0x55, MPEG Layer-3) and
stores the three members with deflate.
"""
import struct
import sys
import zipfile

SETTINGS_LINES = [
    "[Info]", "code=", "pwd=", "rem=1",
    "[Setting]", "soundoff=0", "autostart=0", "autologin=0",
    "screenshots=Ctrl+Shift+A", "screentoggle=F10", "fullscreen=F11",
]


def settings_file():
    return "".join(line + "\r\n" for line in SETTINGS_LINES).encode("ascii")


def uninstall_icon():
    """16 x 16, 32 bits per pixel: a rounded red disc with a white cross."""
    size = 16
    pixels = bytearray()
    for row in range(size - 1, -1, -1):  # bottom-up rows
        for col in range(size):
            x, y = col - 7.5, row - 7.5
            inside = x * x + y * y <= 7.2 * 7.2
            cross = inside and (abs(x - y) < 1.3 or abs(x + y) < 1.3) and x * x + y * y <= 4.2 * 4.2
            if cross:
                b, g, r, a = 255, 255, 255, 255
            elif inside:
                b, g, r, a = 40, 48, 208, 255
            else:
                b, g, r, a = 0, 0, 0, 0
            pixels += bytes((b, g, r, a))
    and_mask = bytes(4 * size)  # 16 rows of 32-bit padded bits, all opaque (alpha decides)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(and_mask), 0, 0, 0, 0)
    image = header + bytes(pixels) + and_mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 22)
    return directory + image


def mp3_in_wave(mp3, rate=24000, channels=2, bitrate=56000):
    # MPEGLAYER3WAVEFORMAT: WAVEFORMATEX (18 bytes) + 12 bytes of MP3 fields.
    fmt = struct.pack("<HHIIHHH", 0x55, channels, rate, bitrate // 8, 1, 0, 12)
    fmt += struct.pack("<HIHHH", 1, 2, 576, 1, 1393)
    data_len = len(mp3)
    fact = struct.pack("<I", int(len(mp3) * 8 / bitrate * rate))
    body = b"WAVE"
    body += b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"fact" + struct.pack("<I", len(fact)) + fact
    body += b"data" + struct.pack("<I", data_len) + mp3 + (b"\0" if data_len % 2 else b"")
    return b"RIFF" + struct.pack("<I", len(body)) + body


def add(archive, name, data):
    info = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
    info.compress_type = zipfile.ZIP_DEFLATED
    info.external_attr = 0o644 << 16
    archive.writestr(info, data)


def main():
    mp3_path, out_path = sys.argv[1], sys.argv[2]
    with open(mp3_path, "rb") as f:
        mp3 = f.read()
    with zipfile.ZipFile(out_path, "w") as archive:
        add(archive, "uninstall.ico", uninstall_icon())
        add(archive, "systemset.ini", settings_file())
        add(archive, "velkarmusic.wav", mp3_in_wave(mp3))


if __name__ == "__main__":
    main()
