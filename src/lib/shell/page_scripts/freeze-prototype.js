// Keeps page scripts from changing what every object inherits.
Object.freeze(Object.prototype);
