"""Readable sources of the shipped scenes; tools/generate_scenes.py writes them to scenes/."""
