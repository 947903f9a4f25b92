// Real input for a KWin Wayland session through KWin's fake input protocol: a pointer and a
// keyboard that exist while this client stays connected. Reads one command a line from the
// socket whose descriptor is its one argument, and answers each with "ok" once KWin has taken
// it (after a round trip), or "error" and why:
//   move X Y             the pointer to (X, Y) on the screen
//   by DX DY             the pointer by (DX, DY)
//   button STATE         the first button pressed (1) or released (0)
//   key NAME             a key named by its X keysym name, modifiers before a "+" ("alt+F4"),
//                        pressed and released with whatever modifiers its level needs
//   layout LAYOUT [VARIANT]  the layout that key names are looked up in, as KWin uses it
// Ends at the end of its input.
#define _POSIX_C_SOURCE 200809L

#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "fake-input-client-protocol.h"

static struct org_kde_kwin_fake_input* fake_input;

static void on_global(void* data, struct wl_registry* registry, uint32_t name,
                      const char* interface, uint32_t version) {
  (void)data;
  if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
    fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
  }
}

static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

static struct xkb_context* context;
static struct xkb_keymap* keymap;

static int load_layout(const char* layout, const char* variant) {
  struct xkb_rule_names names = {"evdev", "pc105", layout, variant, NULL};
  struct xkb_keymap* loaded = xkb_keymap_new_from_names(context, &names, 0);
  if (loaded == NULL) return 0;
  xkb_keymap_unref(keymap);
  keymap = loaded;
  return 1;
}

// The evdev code of a modifier key that sets modifier `name`, or 0.
static int modifier_key(const char* name) {
  static const struct {
    const char* name;
    int key;
  } keys[] = {{"shift", KEY_LEFTSHIFT},  {"Shift", KEY_LEFTSHIFT},    {"ctrl", KEY_LEFTCTRL},
              {"control", KEY_LEFTCTRL}, {"Control", KEY_LEFTCTRL},   {"alt", KEY_LEFTALT},
              {"Mod1", KEY_LEFTALT},     {"super", KEY_LEFTMETA},     {"Mod4", KEY_LEFTMETA},
              {"Mod5", KEY_RIGHTALT},    {"LevelThree", KEY_RIGHTALT}};
  for (size_t i = 0; i < sizeof keys / sizeof keys[0]; ++i) {
    if (strcmp(keys[i].name, name) == 0) return keys[i].key;
  }
  return 0;
}

// The key that types `keysym` at the lowest level it is on, and the modifier keys that level
// needs (up to 4, ended by 0); 0 when no key types it.
static int find_key(xkb_keysym_t keysym, int modifiers[5]) {
  const xkb_keycode_t last = xkb_keymap_max_keycode(keymap);
  for (xkb_level_index_t level = 0; level < 4; ++level) {
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= last; ++code) {
      const xkb_keysym_t* syms;
      if (level >= xkb_keymap_num_levels_for_key(keymap, code, 0)) continue;
      const int count = xkb_keymap_key_get_syms_by_level(keymap, code, 0, level, &syms);
      if (count != 1 || syms[0] != keysym) continue;
      xkb_mod_mask_t masks[4];
      const size_t found = xkb_keymap_key_get_mods_for_level(keymap, code, 0, level, masks, 4);
      if (found == 0) continue;
      int n = 0;
      for (xkb_mod_index_t m = 0; m < xkb_keymap_num_mods(keymap) && n < 4; ++m) {
        if (masks[0] & (1u << m)) {
          const int key = modifier_key(xkb_keymap_mod_get_name(keymap, m));
          if (key != 0) modifiers[n++] = key;
        }
      }
      modifiers[n] = 0;
      return (int)code - 8;  // evdev codes are X keycodes less 8
    }
  }
  return 0;
}

static void press(int key, int state) {
  org_kde_kwin_fake_input_keyboard_key(fake_input, key, state);
}

static const char* send_key(char* name) {
  int held[16], n = 0;
  char* plus;
  while ((plus = strchr(name, '+')) != NULL && plus[1] != '\0' && n < 8) {
    *plus = '\0';
    const int key = modifier_key(name);
    if (key == 0) return "unknown modifier";
    held[n++] = key;
    name = plus + 1;
  }
  xkb_keysym_t keysym = xkb_keysym_from_name(name, XKB_KEYSYM_NO_FLAGS);
  if (keysym == XKB_KEY_NoSymbol) keysym = xkb_keysym_from_name(name, XKB_KEYSYM_CASE_INSENSITIVE);
  if (keysym == XKB_KEY_NoSymbol) return "unknown keysym";
  int level_modifiers[5];
  const int key = find_key(keysym, level_modifiers);
  if (key <= 0) return "no key types it in this layout";
  for (int i = 0; level_modifiers[i] != 0 && n < 15; ++i) held[n++] = level_modifiers[i];
  for (int i = 0; i < n; ++i) press(held[i], 1);
  press(key, 1);
  press(key, 0);
  for (int i = n - 1; i >= 0; --i) press(held[i], 0);
  return NULL;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FD\n", argv[0]);
    return 2;
  }
  const int fd = atoi(argv[1]);
  FILE* in = fdopen(fd, "r");
  FILE* out = fdopen(dup(fd), "w");
  struct wl_display* display = wl_display_connect(NULL);
  if (in == NULL || out == NULL || display == NULL) {
    fprintf(stderr, "kwin_fake_input: cannot connect\n");
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  wl_display_roundtrip(display);
  context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (fake_input == NULL || context == NULL || !load_layout("us", "")) {
    fprintf(stderr, "kwin_fake_input: KWin offers no fake input\n");
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(fake_input, "valvetrain tests", "end-to-end tests");

  char line[256];
  while (fgets(line, sizeof line, in) != NULL) {
    line[strcspn(line, "\n")] = '\0';
    char word[32] = "", a[128] = "", b[128] = "";
    sscanf(line, "%31s %127s %127s", word, a, b);
    const char* error = NULL;
    if (strcmp(word, "move") == 0) {
      org_kde_kwin_fake_input_pointer_motion_absolute(fake_input, wl_fixed_from_int(atoi(a)),
                                                      wl_fixed_from_int(atoi(b)));
    } else if (strcmp(word, "by") == 0) {
      org_kde_kwin_fake_input_pointer_motion(fake_input, wl_fixed_from_int(atoi(a)),
                                             wl_fixed_from_int(atoi(b)));
    } else if (strcmp(word, "button") == 0) {
      org_kde_kwin_fake_input_button(fake_input, BTN_LEFT, (uint32_t)atoi(a));
    } else if (strcmp(word, "key") == 0) {
      error = send_key(a);
    } else if (strcmp(word, "layout") == 0) {
      if (!load_layout(a, b)) error = "unknown layout";
    } else {
      error = "unknown command";
    }
    if (error == NULL && wl_display_roundtrip(display) < 0) error = "KWin is gone";
    if (error == NULL) {
      fprintf(out, "ok\n");
    } else {
      fprintf(out, "error %s: %s\n", line, error);
    }
    fflush(out);
  }
  wl_display_disconnect(display);
  return 0;
}
