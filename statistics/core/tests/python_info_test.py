"""A Python client calls the statistics library's information class by name
through the plain C interface: without a display (none named, and the
toolkit not told to draw off screen) Get_Info, Get_Splash and Get_Help come
back at once with the library's error, and faults of a call reach the client
with their numbers. (library_windows_test.py shows the windows.)

Usage: python_info_test.py <python binding folder> <libqelmcomponent_c.so> <ODRIN_DLL.so>
"""
import os
import sys

NO_DISPLAY = 32100


def main():
    _, binding, interface_path, library_path = sys.argv
    for variable in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        os.environ.pop(variable, None)
    sys.path.insert(0, binding)
    from qelm_component import ComponentError, Interface

    api = Interface(interface_path)
    api.load_library(library_path)
    failures = []

    def expect(condition, what):
        if not condition:
            failures.append(what)
            print("FAILED:", what)

    routines = api.create("ODRIN_DLL.ODRINobj_GeneralRoutines")
    for member in ("Get_Info", "get_splash", "GET_HELP"):
        try:
            api.call(routines, member)
            expect(False, "%s without a display should fail" % member)
        except ComponentError as e:
            expect(e.number == NO_DISPLAY, "%s: error %d, expected %d" % (member, e.number, NO_DISPLAY))
            expect(e.source == "ODRIN_DLL", "%s: source %r" % (member, e.source))
            expect(e.description.startswith("There is no display to show the window on"),
                   "%s: description %r" % (member, e.description))

    for member, args, number in (("Get_Info", (1,), 450), ("Get_Version", (), 438)):
        try:
            api.call(routines, member, *args)
            expect(False, "%s%r should fail" % (member, args))
        except ComponentError as e:
            expect(e.number == number, "%s%r: error %d, expected %d" % (member, args, e.number, number))

    api.release(routines)
    print("python info client: %s" % ("all checks passed" if not failures else "%d checks failed" % len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
