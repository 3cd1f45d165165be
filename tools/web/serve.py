#!/usr/bin/env python3
"""Serves a web build folder the way a static host does, for trying the page
and for measuring its loading:

    tools/web/serve.py [--port 8000] [--bind 127.0.0.1] [--max-age 0] [FOLDER]

- text, scripts, JSON and WebAssembly go out gzipped to a browser that accepts
  it (compressed once per file version and kept); a file with a ready `.gz`
  copy beside it is sent as that copy;
- each file has its type (application/wasm lets the browser compile the module
  while it streams in), an ETag and a Last-Modified date, and a request that
  names them is answered 304 with no body;
- Cache-Control is `no-cache` (the browser keeps the file but asks whether it
  changed, so a new build is seen at once), or `max-age=N` with --max-age N;
- requests are served in parallel, as a browser fetches a page's files.

Only the folder's own files are served; `/` and folders mean their index.html.
Python's standard library only.
"""
import argparse
import email.utils
import gzip
import hashlib
import http.server
import os
import posixpath
import sys
import threading
import urllib.parse

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.json': 'application/json',
    '.webmanifest': 'application/manifest+json',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.png': 'image/png',
    '.svg': 'image/svg+xml',
    '.ico': 'image/x-icon',
    '.ogg': 'audio/ogg',
    '.txt': 'text/plain; charset=utf-8',
    '.zip': 'application/zip',
}
# What hosts compress: text and code. Pictures, sounds and archives are
# compressed already.
COMPRESSED_TYPES = ('text/', 'application/json', 'application/manifest+json', 'application/wasm', 'image/svg+xml')
GZIP_LEVEL = 6   # zlib's default, what hosts commonly use


class Cache:
    """Gzipped bodies by (path, size, mtime): each file version compressed once."""

    def __init__(self):
        self._lock = threading.Lock()
        self._bodies = {}

    def gzipped(self, path, stat, raw):
        key = (path, stat.st_size, stat.st_mtime_ns)
        with self._lock:
            body = self._bodies.get(key)
        if body is None:
            body = gzip.compress(raw, compresslevel=GZIP_LEVEL, mtime=0)
            with self._lock:
                self._bodies[key] = body
        return body


def make_handler(root, max_age, cache):
    cache_control = f'max-age={max_age}' if max_age > 0 else 'no-cache'

    class Handler(http.server.BaseHTTPRequestHandler):
        def version_string(self):
            return 'gobble-serve'

        protocol_version = 'HTTP/1.1'   # keep-alive, as a browser expects of a host

        def log_message(self, fmt, *args):
            if self.server.verbose:
                sys.stderr.write('%s %s\n' % (self.address_string(), fmt % args))

        def resolve(self):
            name = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
            name = posixpath.normpath(name)
            parts = [p for p in name.split('/') if p and p not in ('.', '..')]
            path = os.path.join(root, *parts)
            if os.path.isdir(path):
                path = os.path.join(path, 'index.html')
            real = os.path.realpath(path)
            if not (real == root or real.startswith(root + os.sep)) or not os.path.isfile(real):
                return None
            return real

        def do_HEAD(self):
            self.respond(head=True)

        def do_GET(self):
            self.respond(head=False)

        def fail(self, code):
            self.send_response(code)
            self.send_header('Content-Length', '0')
            self.end_headers()

        def respond(self, head):
            path = self.resolve()
            if path is None or path.endswith('.gz'):
                self.fail(404)
                return
            stat = os.stat(path)
            ctype = TYPES.get(os.path.splitext(path)[1].lower(), 'application/octet-stream')
            etag = '"%x-%x"' % (stat.st_size, stat.st_mtime_ns)
            modified = email.utils.formatdate(stat.st_mtime, usegmt=True)
            accepts_gzip = 'gzip' in self.headers.get('Accept-Encoding', '')
            compress = accepts_gzip and ctype.startswith(COMPRESSED_TYPES)
            if compress:
                etag = etag[:-1] + '-gz"'
            fresh = self.headers.get('If-None-Match')
            if fresh is not None:
                not_modified = etag in [t.strip() for t in fresh.split(',')] or fresh.strip() == '*'
            else:
                since = self.headers.get('If-Modified-Since')
                try:
                    not_modified = since is not None and \
                        email.utils.parsedate_to_datetime(since).timestamp() >= int(stat.st_mtime)
                except (TypeError, ValueError):
                    not_modified = False
            self_headers = [('ETag', etag), ('Last-Modified', modified), ('Cache-Control', cache_control),
                            ('Vary', 'Accept-Encoding')]
            if not_modified:
                self.send_response(304)
                for k, v in self_headers:
                    self.send_header(k, v)
                self.end_headers()
                return
            if compress and os.path.isfile(path + '.gz') and os.stat(path + '.gz').st_mtime_ns >= stat.st_mtime_ns:
                with open(path + '.gz', 'rb') as f:
                    body = f.read()
            else:
                with open(path, 'rb') as f:
                    body = f.read()
                if compress:
                    body = cache.gzipped(path, stat, body)
            self.send_response(200)
            self.send_header('Content-Type', ctype)
            self.send_header('Content-Length', str(len(body)))
            if compress:
                self.send_header('Content-Encoding', 'gzip')
            for k, v in self_headers:
                self.send_header(k, v)
            self.end_headers()
            if not head:
                try:
                    self.wfile.write(body)
                except (BrokenPipeError, ConnectionResetError):
                    pass

    return Handler


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0],
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('folder', nargs='?', default='build-web')
    ap.add_argument('--port', type=int, default=8000, help='0 picks a free port (printed)')
    ap.add_argument('--bind', default='127.0.0.1')
    ap.add_argument('--max-age', type=int, default=0, help='seconds a browser may use a file unasked (0: no-cache)')
    ap.add_argument('--verbose', action='store_true', help='log every request')
    args = ap.parse_args()
    root = os.path.realpath(args.folder)
    if not os.path.isfile(os.path.join(root, 'index.html')):
        sys.exit(f'{sys.argv[0]}: no index.html in {args.folder}')
    server = http.server.ThreadingHTTPServer((args.bind, args.port), make_handler(root, args.max_age, Cache()))
    server.daemon_threads = True
    server.verbose = args.verbose
    host, port = server.server_address[:2]
    print(f'Serving {args.folder} at http://{host}:{port}/ (gzipped like a host; Control+C stops)', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == '__main__':
    main()
