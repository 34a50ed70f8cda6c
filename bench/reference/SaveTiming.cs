// save_timing: times the reference runtime on one save, in-process and warm, through the same
// steps as bench_save's own rows, so that the two figures compare like with like:
//   json   IN.json  JSON text -> DataDict -> JSON text (the reference's own JSON facade)
//   codec  IN.bin   save bytes -> DataDict -> save bytes (the runtime's BinaryFormatter)
//   whole  IN.json  JSON text -> DataDict -> bytes -> DataDict -> JSON text
//   mono save_timing.exe MODE FILE SECONDS
// The text is held in memory as the runtime's own string and the bytes as an array: no file is
// read or written while timing. The round trip runs untimed for SECONDS first (JIT and type
// loading), then a batch of as many iterations as fill about SECONDS more is timed. Prints one
// line, "iterations=N per_iter_ms=X". Each untimed round trip must give back its input exactly,
// so that a step which quietly did less cannot look fast; otherwise it fails with exit 2. The
// timed ones are not compared: bench_save's own rows compare nothing either.
// Built by bench_save against the oracle's Decant.dll and datadict_bench.exe (for DataDictJson
// and SaveFormatter): nothing of the oracle is copied here.
using System;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Text;

public static class SaveTiming
{
    public static int Main(string[] args)
    {
        double seconds;
        if (args.Length != 3 || !double.TryParse(args[2], NumberStyles.Float, CultureInfo.InvariantCulture, out seconds) ||
            !(seconds > 0))
            return Usage("expected MODE FILE SECONDS, SECONDS above 0");
        RoundTrip step;
        try
        {
            step = Step(args[0], args[1]);
        }
        catch (IOException e)
        {
            Console.Error.WriteLine("save_timing: cannot read " + args[1] + ": " + e.Message);
            return 2;
        }
        if (step == null) return Usage("unknown mode \"" + args[0] + "\"");
        long iterations;
        try
        {
            iterations = Warm(step, seconds);
        }
        catch (Exception e)
        {
            // The oracle refuses what it cannot read by throwing; say what, not where.
            Console.Error.WriteLine("save_timing: the " + args[0] + " round trip failed: " + e.Message);
            return 2;
        }
        if (iterations < 0) return Changed(args[0]);
        GC.Collect();
        GC.WaitForPendingFinalizers();
        var watch = Stopwatch.StartNew();
        for (long i = 0; i < iterations; i++)
            Kept = step.Run();
        watch.Stop();
        double ms = watch.Elapsed.TotalMilliseconds / iterations;
        Console.WriteLine("iterations=" + iterations + " per_iter_ms=" + ms.ToString("R"));
        return 0;
    }

    static int Usage(string problem)
    {
        Console.Error.WriteLine("save_timing: " + problem + "\nusage: save_timing.exe json|codec|whole FILE SECONDS");
        return 1;
    }

    static int Changed(string mode)
    {
        Console.Error.WriteLine("save_timing: the " + mode + " round trip did not give back its input");
        return 2;
    }

    // The last timed result, kept where the runtime cannot prove it unused.
    public static object Kept;

    // One round trip of the file's content, and whether a result is exactly that content.
    sealed class RoundTrip
    {
        public Func<object> Run;
        public Func<object, bool> GivesBack;
    }

    static RoundTrip Step(string mode, string path)
    {
        switch (mode)
        {
            case "json":
            {
                string text = File.ReadAllText(path, Encoding.UTF8);
                return new RoundTrip { Run = () => DataDictJson.Dump(DataDictJson.FromJson(text)),
                                       GivesBack = back => (string)back == text };
            }
            case "codec":
            {
                byte[] bytes = File.ReadAllBytes(path);
                return new RoundTrip { Run = () => SaveFormatter.ToBytes(ReadBytes(bytes)),
                                       GivesBack = back => ((byte[])back).SequenceEqual(bytes) };
            }
            case "whole":
            {
                string text = File.ReadAllText(path, Encoding.UTF8);
                return new RoundTrip {
                    Run = () => DataDictJson.Dump(ReadBytes(SaveFormatter.ToBytes(DataDictJson.FromJson(text)))),
                    GivesBack = back => (string)back == text };
            }
        }
        return null;
    }

    static DataDict ReadBytes(byte[] bytes)
    {
        using (var stream = new MemoryStream(bytes)) return (DataDict)SaveFormatter.Read(stream, false);
    }

    // Runs the step for about `seconds` and returns how many iterations fill that long again
    // (at least 2), or -1 when a round trip changed its input.
    static long Warm(RoundTrip step, double seconds)
    {
        var watch = Stopwatch.StartNew();
        long done = 0;
        while (done < 2 || watch.Elapsed.TotalSeconds < seconds)
        {
            if (!step.GivesBack(step.Run())) return -1;
            ++done;
        }
        double each = watch.Elapsed.TotalSeconds / done;
        return Math.Max(2, (long)Math.Ceiling(seconds / each));
    }
}
