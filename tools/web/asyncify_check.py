#!/usr/bin/env python3
"""Checks that the page module's waiting transformation (emscripten's ASYNCIFY)
covers every function that can be on the stack when the program waits, and
writes the list of them:

    tools/web/asyncify_check.py MODULE.wasm MODULE.js.symbols LIST.json REMOVED.json [--write]

The module is linked with -sASYNCIFY_IGNORE_INDIRECT and -sASYNCIFY_ADD=@LIST:
only the functions in LIST (and those that call a waiting import directly) are
transformed, instead of every function that makes an indirect call and all
their callers (half the module). This script finds, in the linked module, the
functions that can reach a waiting import through direct calls, starting also
from the few that call a waiting function through a pointer (the device's
waits are virtual: INDIRECT_WAITS below). Every one of them must have been
transformed; one that is not would break the program the first time it
waits through it. A waiting function reached through a pointer from anywhere
else fails the check too: its callers cannot be found in the module, so they
must be named here. REMOVED names functions that never wait although they
call a waiting import (SDL's sleeps, which the device turns off), linked with
-sASYNCIFY_REMOVE=@REMOVED. Exit status 1 says what is missing and writes the
list the module needs beside it (MODULE.asyncify_add.json); --write writes
LIST itself (link again afterwards).

Needs wasm-dis (binaryen, installed with emscripten) and the symbol map that
emcc writes with --emit-symbol-map.
"""
import json
import re
import subprocess
import sys

# The imports that wait: emscripten_sleep and the EM_ASYNC_JS functions,
# which the module's JavaScript wraps in Asyncify.handleAsync.
def async_imports(js_path):
    with open(js_path) as f:
        js = f.read()
    found = set(re.findall(r'function (?:__asyncjs__)?(\w+)\([^)]*\) *\{\s*return Asyncify\.handleAsync', js))
    return found | {'emscripten_sleep'}


# The device's waits are virtual functions, called only through the host's
# functions below; a waiting function called through a pointer must be one of
# those methods.
INDIRECT_CALLERS = ['host::present(bool)', 'host::wait_events(int)', 'host::delay(int)']
def indirect_wait_allowed(name):
    return name.startswith('plat::WebDevice::')


def unescape(name):
    """The symbol map's names escape characters as \\xx (hex); the lists take them plain."""
    return re.sub(r'\\([0-9a-f]{2})', lambda m: chr(int(m.group(1), 16)), name)


def signature(text):
    params = tuple(re.findall(r'\(param (?:\$\S+ )?([^()]+?)\)', text))
    results = tuple(re.findall(r'\(result ([^()]+?)\)', text))
    return (' '.join(params).split(), ' '.join(results).split()).__repr__()


def main():
    args = [a for a in sys.argv[1:] if not a.startswith('--')]
    write = '--write' in sys.argv
    if len(args) != 4:
        sys.exit(__doc__.split('\n\n')[1])
    wasm, symbols_path, list_path, removed_path = args
    waiting_imports = async_imports(re.sub(r'\.wasm$', '.js', wasm))
    with open(removed_path) as f:
        removed = set(json.load(f))

    names = {}
    with open(symbols_path) as f:
        for line in f:
            index, _, name = line.rstrip('\n').partition(':')
            names[int(index)] = unescape(name)

    types = {}        # type name -> signature
    imports = []      # import names by import index
    func_sig = {}     # function id -> signature
    calls = {}        # function id -> set of called ids
    indirect = {}     # function id -> set of signatures called indirectly
    reads = {}        # function id -> set of globals read
    table = set()
    current = None
    dis = subprocess.Popen(['wasm-dis', wasm], stdout=subprocess.PIPE, text=True, bufsize=1 << 20)
    for line in dis.stdout:
        if line.startswith(' ('):
            current = None
            m = re.match(r' \(type \$(\S+) \(func(.*)\)\)$', line)
            if m:
                types[m.group(1)] = signature(m.group(2))
                continue
            m = re.match(r' \(import "[^"]*" "[^"]*" \(func \$fimport\$(\d+)', line)
            if m:
                imports.append(m.group(1))
                continue
            m = re.match(r' \(func \$(\d+)(.*)$', line)
            if m:
                current = int(m.group(1))
                func_sig[current] = signature(m.group(2))
                calls[current], indirect[current], reads[current] = set(), set(), set()
                continue
            if line.startswith(' (elem'):
                # Defined functions ($N), not imports ($fimport$N).
                table.update(int(t[1:]) for t in line.split(')', 1)[1].replace(')', ' ').split()
                             if re.fullmatch(r'\$\d+', t))
            continue
        if current is None:
            continue
        for m in re.finditer(r'\((?:return_)?call \$(fimport\$)?(\d+)', line):
            calls[current].add(('i' if m.group(1) else 'f', int(m.group(2))))
        for m in re.finditer(r'\((?:return_)?call_indirect (?:\$\S+ )?\(type \$(\S+)\)', line):
            indirect[current].add(types[m.group(1)])
        for m in re.finditer(r'\(global\.get \$global\$(\d+)\)', line):
            reads[current].add(int(m.group(1)))
    if dis.wait() != 0:
        sys.exit(f'{sys.argv[0]}: wasm-dis failed on {wasm}')

    n_imports = len(imports)
    name_of = lambda fid: names.get(n_imports + fid, f'${fid}')
    by_name = {name_of(fid): fid for fid in func_sig}
    roots = {i for i in range(n_imports) if names.get(i, '') in waiting_imports}
    if not roots:
        sys.exit(f'{sys.argv[0]}: no waiting import in {wasm} (was it linked with ASYNCIFY?)')

    # Functions that can reach a waiting import, to a fixed point.
    missing_callers = [n for n in INDIRECT_CALLERS if n not in by_name]
    if missing_callers:
        sys.exit(f'{sys.argv[0]}: {", ".join(missing_callers)} not found in {wasm} (renamed or inlined?)')
    can_wait = {by_name[n] for n in INDIRECT_CALLERS}
    changed = True
    while changed:
        changed = False
        for fid in func_sig:
            if fid not in can_wait and name_of(fid) not in removed and \
               any((k == 'i' and c in roots) or (k == 'f' and c in can_wait) for k, c in calls[fid]):
                can_wait.add(fid)
                changed = True
    through_pointers = sorted(name_of(f) for f in can_wait & table if not indirect_wait_allowed(name_of(f)))
    if through_pointers:
        print(f'{sys.argv[0]}: these functions wait and are called through pointers; name their callers in '
              f'INDIRECT_CALLERS:', file=sys.stderr)
        for name in through_pointers:
            print(f'  {name}', file=sys.stderr)
        sys.exit(1)

    # Transformed functions read the transformation's state; the state's
    # global is the one asyncify_get_state returns.
    getter = by_name.get('asyncify_get_state')
    if getter is None or len(reads[getter]) != 1:
        sys.exit(f'{sys.argv[0]}: asyncify_get_state not found in {wasm}')
    state = next(iter(reads[getter]))
    helpers = {f for n, f in by_name.items() if n.startswith('asyncify_')}
    transformed = {fid for fid in func_sig if state in reads[fid] and fid not in helpers}

    wanted = sorted(name_of(f) for f in can_wait)
    missing = sorted(name_of(f) for f in can_wait - transformed)
    print(f'asyncify: {len(can_wait)} functions can wait, {len(transformed)} transformed, '
          f'of {len(func_sig)} in the module')
    if write:
        with open(list_path, 'w') as f:
            json.dump(wanted, f, indent=0)
            f.write('\n')
        print(f'asyncify: wrote {list_path}; link again')
        return
    if missing:
        # Written beside the module: a failed link step loses the module's script.
        needed = re.sub(r'\.wasm$', '', wasm) + '.asyncify_add.json'
        with open(needed, 'w') as f:
            json.dump(wanted, f, indent=0)
            f.write('\n')
        print(f'{sys.argv[0]}: these functions can be on the stack when the program waits, but are not '
              f'transformed:', file=sys.stderr)
        for name in missing:
            print(f'  {name}', file=sys.stderr)
        print(f'The list this module needs is {needed}: copy it to {list_path} and build again.', file=sys.stderr)
        sys.exit(1)


if __name__ == '__main__':
    main()
