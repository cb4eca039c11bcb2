/* The start-up bench's exec floor: a tiny C program that writes the bytes of a first screen
   (read from the file named by its argument) in one write, then waits as a full-screen
   program does. Nothing of a terminal layer: what is left is the exec, the C library's start
   and the pty. */
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    static char bytes[1 << 16];
    if (argc < 2) return 2;
    const int fd = open(argv[1], O_RDONLY);
    if (fd < 0) return 2;
    const ssize_t length = read(fd, bytes, sizeof bytes);
    if (length > 0 && write(STDOUT_FILENO, bytes, (size_t)length) != length) return 1;
    pause();
    return 0;
}
