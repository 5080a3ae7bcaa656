using NUnit.Framework;
using VaravEngine;

namespace VaravTests.Platform
{
    // Touches as scripts read them, with the shell's input store fed frame by frame.
    [TestFixture]
    public class TouchesTest
    {
        const int Began = 0, Moved = 1, Ended = 3;

        [SetUp] public void Begin() { InputStore.Begin(); }
        [TearDown] public void End() { InputStore.End(); }

        static void AssertSameTouch(Touch expected, Touch actual, string what)
        {
            Assert.AreEqual(expected.fingerId, actual.fingerId, what);
            Assert.AreEqual(expected.position, actual.position, what);
            Assert.AreEqual(expected.rawPosition, actual.rawPosition, what);
            Assert.AreEqual(expected.deltaPosition, actual.deltaPosition, what);
            Assert.AreEqual(expected.deltaTime, actual.deltaTime, what);
            Assert.AreEqual(expected.tapCount, actual.tapCount, what);
            Assert.AreEqual(expected.phase, actual.phase, what);
        }

        [Test]
        public void NoFingerGivesAnEmptyArrayNotNull()
        {
            InputStore.NextFrame();
            Assert.AreEqual(0, Input.touchCount);
            Touch[] none = Input.GetAllTouches();
            Assert.IsNotNull(none);
            Assert.AreEqual(0, none.Length);
            Assert.AreNotSame(none, Input.GetAllTouches(), "a new array on every call");
            VaravException raised = Assert.Throws<VaravException>(() => Input.GetTouch(0));
            Assert.AreEqual("Index out of bounds.", raised.Message);
        }

        [Test]
        public void ThreeFingersReadTheSameThroughTheArrayAndOneByOne()
        {
            InputStore.Finger(0, Began, 10, 20, 1, 1.0);
            InputStore.Finger(1, Began, 100, 200, 2, 1.0);
            InputStore.Finger(2, Began, 300, 400, 1, 1.0);
            InputStore.NextFrame();
            InputStore.Finger(1, Moved, 110, 190, 2, 1.25);
            InputStore.NextFrame();

            Touch[] all = Input.GetAllTouches();
            Assert.AreEqual(3, all.Length);
            for (int i = 0; i < 3; ++i)
                AssertSameTouch(Input.GetTouch(i), all[i], "touch " + i);
            Assert.AreEqual(new[] { 0, 1, 2 }, new[] { all[0].fingerId, all[1].fingerId, all[2].fingerId });
            Assert.AreEqual(TouchPhase.Moved, all[1].phase);
            foreach (int index in new[] { 3, -1 })
                Assert.AreEqual("Index out of bounds.", Assert.Throws<VaravException>(() => Input.GetTouch(index)).Message, "index " + index);
        }

        [Test]
        public void AStillFingerIsStationaryAndALiftedOneEndsOnceThenIsGone()
        {
            InputStore.Finger(0, Began, 10, 20, 1, 1.0);
            InputStore.Finger(1, Began, 50, 60, 1, 1.0);
            InputStore.NextFrame();
            InputStore.Finger(1, Moved, 70, 90, 1, 1.1);
            InputStore.NextFrame();

            Touch still = Input.GetTouch(0);
            Assert.AreEqual(TouchPhase.Stationary, still.phase);
            Assert.AreEqual(new Vector2(0, 0), still.deltaPosition);
            Assert.AreNotEqual(new Vector2(0, 0), Input.GetTouch(1).deltaPosition, "the moved finger for contrast");

            InputStore.Finger(0, Ended, 10, 20, 1, 1.2);
            InputStore.NextFrame();
            Touch[] lifting = Input.GetAllTouches();
            Assert.AreEqual(2, lifting.Length);
            Assert.AreEqual(TouchPhase.Ended, lifting[0].phase);
            Assert.AreEqual(0, lifting[0].fingerId);

            InputStore.NextFrame();
            Touch[] after = Input.GetAllTouches();
            Assert.AreEqual(1, after.Length, "the lifted finger is gone");
            Assert.AreEqual(1, after[0].fingerId);
            Assert.AreEqual(TouchPhase.Stationary, after[0].phase);
        }

        // Every field of the record lands in its own member: a shifted or swapped field reads
        // another field's value.
        [Test]
        public void EveryFieldOfATouchReadsBackItsOwnValue()
        {
            InputStore.Finger(0, Began, 1, 1, 1, 1.0);
            InputStore.Finger(1, Began, 2, 2, 1, 1.0);
            InputStore.Finger(2, Began, 10, 20, 3, 1.0);
            InputStore.NextFrame();
            InputStore.Finger(2, Moved, 30, 40, 3, 1.5);
            InputStore.NextFrame();

            Touch touch = Input.GetTouch(2);
            Assert.AreEqual(2, touch.fingerId);
            Assert.AreEqual(new Vector2(60, 880), touch.position, "screen pixels, origin bottom left");
            Assert.AreEqual(new Vector2(30, 40), touch.rawPosition, "the view's points");
            Assert.AreEqual(new Vector2(40, -40), touch.deltaPosition);
            Assert.AreEqual(0.5f, touch.deltaTime);
            Assert.AreEqual(3, touch.tapCount);
            Assert.AreEqual(TouchPhase.Moved, touch.phase);
        }

        [Test]
        public void AccelerationEventsOfTheFrameInOrder()
        {
            Assert.AreEqual(0, Input.GetAllAccelerationEvents().Length);
            InputStore.Accelerate(0.5f, -1f, 0.25f, 3.0);
            InputStore.Accelerate(0.125f, -2f, 4f, 3.75);

            AccelerationEvent[] events = Input.GetAllAccelerationEvents();
            Assert.AreEqual(2, events.Length);
            Assert.AreEqual(new Vector3(0.5f, -1f, 0.25f), events[0].acceleration);
            Assert.AreEqual(new Vector3(0.125f, -2f, 4f), events[1].acceleration);
            Assert.AreEqual(0.75f, events[1].deltaTime);
            Assert.AreEqual(events[1].acceleration, Input.GetAccelerationEvent(1).acceleration);
            Assert.AreEqual("Index out of bounds.", Assert.Throws<VaravException>(() => Input.GetAccelerationEvent(2)).Message);
        }
    }
}
