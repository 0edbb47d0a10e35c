/* A preload library for the i386 processes of the private Wine root that
 * scripts/setup-i386-wine.sh builds (listed in the root's etc/ld.so.preload).
 *
 * At start-up a 32-bit Wine reserves the address space above 0x7ffe0000 with
 * mmap(MAP_FIXED_NOREPLACE), halving every range that is refused down to 64 KB.
 * QEMU 7.2's user-mode emulator ignores MAP_FIXED_NOREPLACE and maps each such
 * request somewhere else, which Wine takes as a refusal and undoes: some 65,000
 * mappings that make every start take 60-80 s. Refused at once with EEXIST, as
 * the kernel refuses an occupied range, the same start takes half a second.
 * Every other call goes to the C library's mmap.
 *
 * Built with gcc -m32 -nostdlib -shared, so that no 32-bit C library headers
 * are needed: the few declarations it uses are written out here, and dlsym and
 * __errno_location come from the process's own C library at load time.
 */

typedef unsigned int size_t32;
typedef long off_t32;
typedef long long off64;

extern void* dlsym(void* handle, const char* name);
extern int* __errno_location(void);

#define RTLD_NEXT ((void*)-1l)
#define MAP_FAILED ((void*)-1)
#define MAP_FIXED_NOREPLACE 0x100000
#define EEXIST 17
/* Wine's shared user data page; from there up a 32-bit Wine reserves everything. */
#define RESERVED_FROM 0x7ffe0000u

typedef void* (*mmap_fn)(void*, size_t32, int, int, int, off_t32);
typedef void* (*mmap64_fn)(void*, size_t32, int, int, int, off64);

static int refused(void* addr, int flags) {
  if ((flags & MAP_FIXED_NOREPLACE) && (unsigned long)addr >= RESERVED_FROM) {
    *__errno_location() = EEXIST;
    return 1;
  }
  return 0;
}

void* mmap(void* addr, size_t32 len, int prot, int flags, int fd, off_t32 offset) {
  static mmap_fn real;
  if (refused(addr, flags)) return MAP_FAILED;
  if (!real) real = (mmap_fn)dlsym(RTLD_NEXT, "mmap");
  return real(addr, len, prot, flags, fd, offset);
}

void* mmap64(void* addr, size_t32 len, int prot, int flags, int fd, off64 offset) {
  static mmap64_fn real;
  if (refused(addr, flags)) return MAP_FAILED;
  if (!real) real = (mmap64_fn)dlsym(RTLD_NEXT, "mmap64");
  return real(addr, len, prot, flags, fd, offset);
}
