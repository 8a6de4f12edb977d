"""Accepts TCP connections on 127.0.0.1 and never answers; prints "port N" once listening."""
import socket
import sys
import time

sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
sock.bind(("127.0.0.1", 0))
sock.listen(16)
print("port %d" % sock.getsockname()[1], flush=True)
held = []
while True:
    conn, _ = sock.accept()
    held.append(conn)  # keep it open, read nothing, send nothing
    if len(held) > 64:
        time.sleep(3600)
sys.exit(0)
