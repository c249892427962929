#!/usr/bin/env python3
"""Serves the page (make web's build/web) on 127.0.0.1, prints its address and opens it in a
browser where one is found, until Ctrl+C.
    scripts/serve_web.py DIR [PORT]   PORT 8000 by default, any free one when that is taken
"""
import functools
import http.server
import os
import sys
import webbrowser


def main():
    directory = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8000
    if not os.path.isfile(os.path.join(directory, "index.html")):
        sys.exit(f"tplot: no page in {directory}: make web builds it")
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=directory)
    # Streaming compilation takes the module only as application/wasm, which not every
    # Python's table of types knows.
    handler.func.extensions_map = {**handler.func.extensions_map, ".wasm": "application/wasm"}
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    url = f"http://127.0.0.1:{server.server_address[1]}/"
    print(f"tplot: serving {directory} at {url} (Ctrl+C ends)", flush=True)
    # Only a desktop's browser: on a text console webbrowser would start a text browser in
    # this terminal, and the page needs a canvas.
    if os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY") or sys.platform == "darwin":
        if not webbrowser.open(url):
            print("tplot: no browser found; open the address above in one", flush=True)
    with server:
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
