/* A client written in C of the libraries' About window, splash and help: it
 * loads the component libraries named on its command line, then calls each
 * member given as CLASS:MEMBER (a ProgID and a member name) and prints one
 * line per call:
 *     CLASS:MEMBER ok
 *     CLASS:MEMBER error NUMBER SOURCE|DESCRIPTION
 * After a call that succeeded it prints, when the variable
 * QELM_ABOUT_SNAPSHOTS names a folder, which pictures the renderer had saved
 * there by the time the call returned ("saved: NAME ..."), so a modal call
 * can be seen to return only after its window was on screen. An argument
 * wait:NAME waits (up to a minute) for the picture NAME to be saved and
 * prints "NAME shown" or "NAME not shown": a modeless window is drawn after
 * its call has returned.
 *
 * Usage: library_windows_client LIBRARY... -- CLASS:MEMBER|wait:NAME... */
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

#include "platform/component-c/qelm_component.h"

static void print_saved(void) {
  const char* folder = getenv("QELM_ABOUT_SNAPSHOTS");
  DIR* dir;
  struct dirent* entry;
  if (!folder || !*folder) return;
  printf("  saved:");
  dir = opendir(folder);
  if (dir) {
    while ((entry = readdir(dir)) != NULL)
      if (strstr(entry->d_name, ".png")) printf(" %s", entry->d_name);
    closedir(dir);
  }
  printf("\n");
}

static void wait_for(const char* name) {
  const char* folder = getenv("QELM_ABOUT_SNAPSHOTS");
  char path[4096];
  struct stat info;
  struct timespec pause = {0, 50 * 1000 * 1000};
  int tries = 0;
  snprintf(path, sizeof path, "%s/%s", folder ? folder : ".", name);
  while (stat(path, &info) != 0 && tries++ < 1200) nanosleep(&pause, NULL);
  printf("%s %s\n", name, stat(path, &info) == 0 ? "shown" : "not shown");
  fflush(stdout);
}

static int call(const char* step) {
  char prog_id[256];
  const char* colon = strrchr(step, ':');
  qelm_object obj = NULL;
  int rc;
  if (!colon || (size_t)(colon - step) >= sizeof prog_id) {
    fprintf(stderr, "not CLASS:MEMBER: %s\n", step);
    return 2;
  }
  memcpy(prog_id, step, (size_t)(colon - step));
  prog_id[colon - step] = '\0';
  rc = qelm_create(prog_id, &obj);
  if (rc == 0) rc = qelm_invoke(obj, colon + 1, NULL, 0, NULL);
  if (rc == 0) {
    printf("%s ok\n", step);
    print_saved();
  } else {
    printf("%s error %d %s|%s\n", step, rc, qelm_error_source(), qelm_error_description());
  }
  fflush(stdout);
  if (obj) qelm_object_release(obj);
  return 0;
}

int main(int argc, char** argv) {
  int i = 1;
  for (; i < argc && strcmp(argv[i], "--") != 0; ++i)
    if (qelm_load_library(argv[i]) != 0) {
      fprintf(stderr, "cannot load %s: %s\n", argv[i], qelm_error_description());
      return 2;
    }
  for (++i; i < argc; ++i) {
    if (strncmp(argv[i], "wait:", 5) == 0)
      wait_for(argv[i] + 5);
    else if (call(argv[i]) != 0)
      return 2;
  }
  return 0;
}
