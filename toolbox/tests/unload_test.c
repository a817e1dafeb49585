/* Loads and unloads the library without calling anything that changes it:
 * unloading writes its line before this program's own last line. */
#include <dlfcn.h>
#include <stdio.h>

int main(int argc, char **argv) {
  void *library;
  const char *(*getError)(void);
  if (argc < 2) return 2;
  library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!library) return 3;
  *(void **)(&getError) = dlsym(library, "pelmux_getError");
  if (!getError || getError() != NULL) return 4;
  fflush(stdout);
  dlclose(library);
  printf("closed\n");
  return 0;
}
