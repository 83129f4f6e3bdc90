"""Another user's program, started under her uid by setpriv: what she keeps running while the
user's programs work. It prints "ready" once it holds what it was asked to hold.

    other_user.py hold FOLDER           takes the folder's lock (flock) and keeps it
    other_user.py plant_while_holding FOLDER FILE
                                        takes the folder's lock, writes her library to FILE a
                                        moment later, then lets the lock go
    other_user.py listen SOCKET RECORD  listens on a local socket; every byte heard goes to RECORD
    other_user.py call SOCKET RECORD    sends a help call; every byte answered goes to RECORD
"""

import fcntl
import os
import socket
import struct
import sys
import time

# A help call as the programs write it: the magic number, the caller's pid, the command
# (HELP_CONTENTS), no help file, no key, the context.
HELP_CALL = struct.pack(">IqiIIi", 0x51494C48, os.getpid(), 3, 0xFFFFFFFF, 0xFFFFFFFF, 0)


def keep_all(connection, record):
    """Appends every byte the other end sends, until it closes or is silent for 5 s."""
    connection.settimeout(5)
    try:
        while data := connection.recv(4096):
            with open(record, "ab") as out:
                out.write(data)
    except OSError:
        pass


def ready():
    print("ready", flush=True)


def hold(folder):
    fd = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
    fcntl.flock(fd, fcntl.LOCK_EX)
    ready()
    time.sleep(600)


def plant_while_holding(folder, path):
    fd = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
    fcntl.flock(fd, fcntl.LOCK_EX)
    ready()
    # Long enough for the user's program to be waiting for the lock, well within its bound.
    time.sleep(1.5)
    with open(path, "wb") as out:
        out.write(b"her library")
    os.close(fd)
    time.sleep(600)


def listen(path, record):
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    server.listen(16)
    ready()
    while True:
        connection, _ = server.accept()
        with connection:
            keep_all(connection, record)


def call(path, record):
    ready()
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as client:
        client.settimeout(5)
        client.connect(path)
        client.sendall(HELP_CALL)
        keep_all(client, record)


if __name__ == "__main__":
    {"hold": hold, "plant_while_holding": plant_while_holding, "listen": listen,
     "call": call}[sys.argv[1]](*sys.argv[2:])
